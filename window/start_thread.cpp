#include <atomic>
#include <system_error>
#include <thread>

#include "window/startup.h"

ThreadHandle StartThread(ThreadRoutine routine, void* parameter, DWORD& threadId)
{
    static std::atomic<DWORD> lastThreadId{0};
    threadId = 0;
    try {
        std::thread thread(routine, parameter);
        const auto handle = static_cast<ThreadHandle>(thread.native_handle());
        thread.detach();
        threadId = ++lastThreadId;
        return handle;
    } catch (const std::system_error&) {
        return 0;  // no thread could be made: the task does not run
    }
}
