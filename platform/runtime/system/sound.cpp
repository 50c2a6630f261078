#include "platform/runtime/system/sound.h"

#include <SDL.h>  // types and constants only: the functions come from the table below
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/loop/tick_clock.h"
#include "platform/runtime/text/text_codes.h"

// Every call into SDL, the mixer and the audio server runs on one sound thread
// of this file. An audio server that hangs (stopped, overloaded) holds that
// thread for as long as it likes; the callers only queue a request and go on,
// so no window handler or tick ever waits for the device.

namespace {

// SDL2_mixer pulls in SDL and some forty libraries (decoders, a synthesizer,
// audio server clients) worth megabytes of resident memory. Sound plays for
// seconds a phase, so they are loaded when the device opens and unloaded when
// it closes; every call into them goes through this table, filled then.
// clang-format off
#define KORVINTA_MIXER_FUNCTIONS(X)                                                    \
  X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_Quit) X(SDL_TLSCleanup)                    \
  X(SDL_RWFromConstMem) X(SDL_RWFromFile)                                              \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels)   \
  X(Mix_Playing) X(Mix_PlayingMusic) X(Mix_HaltChannel) X(Mix_HaltMusic)               \
  X(Mix_LoadWAV_RW) X(Mix_PlayChannelTimed) X(Mix_FreeChunk)                           \
  X(Mix_LoadMUSType_RW) X(Mix_PlayMusic) X(Mix_FreeMusic)
// clang-format on

struct MixerLibrary {
  void* handle = nullptr;
#define KORVINTA_MIXER_POINTER(name) decltype(&::name) name = nullptr;
  KORVINTA_MIXER_FUNCTIONS(KORVINTA_MIXER_POINTER)
#undef KORVINTA_MIXER_POINTER
};
constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

// A request as the callers queue it for the sound thread.
struct Command {
  enum Kind { Wav, Mp3, Stop, Close } kind;
  Bytes data;                   // Wav
  std::string path;             // Mp3, a program path
  int count = 0;                // Mp3
  std::uint32_t askedAt = 0;    // tick count when asked
  std::uint64_t stopsSeen = 0;  // stops asked before this request
  std::uint64_t number = 0;     // requests are numbered in the order asked
};

// State shared between the callers and the sound thread. It is never
// destroyed: a sound thread left stuck in a hung server at exit must not find
// it gone.
struct Shared {
  std::mutex mutex;                  // guards the fields below; never held across a device call
  std::condition_variable wake;      // the sound thread waits on it
  std::condition_variable answered;  // callers waiting for the thread wait on it
  std::deque<Command> queue;
  std::uint64_t stops = 0;               // StopAllSound calls so far
  std::uint64_t asked = 0, handled = 0;  // numbers of the last request queued / handled
  bool threadRunning = false, exiting = false, threadEnded = false;
  bool stuck = false;  // a wait for the thread gave up and it has not answered since
  std::string mixerSoname = kMixerSoname;
  bool forgetFailure = false;  // the next sound tries the device at once
  std::thread thread;
};
Shared& shared = *new Shared;

// The recorder has a lock of its own: a recorder call never waits for sound.
std::mutex recorderMutex;
SoundRecorder recorder;

// A request waits at most this long for the device; one the device answers
// later is dropped, so a ringtone never plays long after its phase ended.
constexpr std::uint32_t kStaleMs = 3000;
// Requests beyond this many are dropped while the thread is held by the device.
constexpr size_t kMaxQueued = 64;
// How long CloseSoundDevice and the exit wait for the sound thread.
constexpr auto kCloseWait = std::chrono::seconds(2);

// ---- The sound thread's own state: only it reads or writes what follows. ----

MixerLibrary mix;  // filled exactly while the device is open
enum class Device { Closed, Open };
Device device = Device::Closed;
std::vector<Mix_Chunk*> channelChunks;  // the chunk each channel was given
Mix_Music* music = nullptr;

// An open device keeps SDL's audio thread waking many times a second even in
// silence, so it is closed once nothing has played for a while and opened
// again by the next sound.
constexpr std::uint32_t kIdleCloseMs = 3000;
std::uint32_t lastBusyTick = 0;  // tick count when something last played

// Each failed opening costs memory inside the ALSA back end that is never
// given back, and with no device at all every sound would fail again. After a
// failure the device is tried again only by a sound asked for a minute later:
// an audio server that starts after the program is still found.
constexpr std::uint32_t kRetryAfterMs = 60000;
bool openFailed = false;
std::uint32_t openFailedAt = 0;

bool StopAskedSince(const Command& command) {
  std::lock_guard<std::mutex> lock(shared.mutex);
  return shared.stops != command.stopsSeen;
}

// Loads the library and finds every function; false, with nothing loaded,
// when the library or any function is missing.
bool LoadMixer() {
  std::string soname;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    soname = shared.mixerSoname;
  }
  // Local: the program itself never sees these symbols, and SDL's resolve
  // through the mixer's own dependencies.
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  MixerLibrary loaded;
  loaded.handle = handle;
  bool complete = true;
#define KORVINTA_MIXER_RESOLVE(name)                                       \
  loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  complete = complete && loaded.name != nullptr;
  KORVINTA_MIXER_FUNCTIONS(KORVINTA_MIXER_RESOLVE)
#undef KORVINTA_MIXER_RESOLVE
  if (!complete) {
    dlclose(handle);
    return false;
  }
  mix = loaded;
  return true;
}

// SDL_Quit ends SDL's threads and unloads the audio backends it opened;
// SDL_TLSCleanup frees SDL's data of this thread (SDL's thread key has no
// destructor, so no thread's exit calls into the unloaded library).
void UnloadMixer() {
  mix.SDL_Quit();
  mix.SDL_TLSCleanup();
  dlclose(mix.handle);
  mix = {};
}

// ALSA prints its errors ("ALSA lib ... Unknown PCM default") to the terminal
// by itself; a missing device is no news to the user. The library is held
// loaded from then on, so the handler stays its handler, and so does the
// configuration it parsed: loaded anew with the mixer, ALSA parsed it again
// at each opening and kept about 100 kB of it each time.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SilentAlsaError);
}

void CloseDevice() {
  if (device == Device::Open) {
    if (music != nullptr) {
      mix.Mix_HaltMusic();
      mix.Mix_FreeMusic(music);
    }
    mix.Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : channelChunks)
      if (chunk != nullptr) mix.Mix_FreeChunk(chunk);
    mix.Mix_CloseAudio();
    mix.Mix_Quit();
    UnloadMixer();
  }
  music = nullptr;
  channelChunks.clear();
  device = Device::Closed;
}

// Opened on first use only, so a program that never sounds never touches audio.
bool EnsureDevice() {
  const std::uint32_t now = GetTickCountMs();
  lastBusyTick = now;
  if (device == Device::Open) return true;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.forgetFailure) openFailed = false;
    shared.forgetFailure = false;
  }
  if (openFailed && now - openFailedAt < kRetryAfterMs) return false;
  openFailed = true;  // until the opening below succeeds
  openFailedAt = now;
  if (!LoadMixer()) return false;
  SilenceAlsa();
  mix.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (mix.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    UnloadMixer();
    openFailedAt = GetTickCountMs();  // a hung server counts from its answer
    return false;
  }
  mix.Mix_Init(MIX_INIT_MP3);
  if (mix.Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
    mix.Mix_Quit();
    UnloadMixer();
    openFailedAt = GetTickCountMs();
    return false;
  }
  channelChunks.assign(mix.Mix_AllocateChannels(8), nullptr);
  device = Device::Open;
  openFailed = false;
  lastBusyTick = GetTickCountMs();
  return true;
}

// A sound is played only when the device answered in time and no stop was
// asked for while it waited.
bool StillWanted(const Command& command) {
  return GetTickCountMs() - command.askedAt <= kStaleMs && !StopAskedSince(command);
}

// Chunks of sounds that have ended are freed when the next sound starts.
void FreeFinishedChunks() {
  for (size_t i = 0; i < channelChunks.size(); ++i) {
    if (channelChunks[i] != nullptr && !mix.Mix_Playing(static_cast<int>(i))) {
      mix.Mix_FreeChunk(channelChunks[i]);
      channelChunks[i] = nullptr;
    }
  }
}

int FreeChannel() {
  FreeFinishedChunks();
  for (size_t i = 0; i < channelChunks.size(); ++i)
    if (channelChunks[i] == nullptr) return static_cast<int>(i);
  // Every channel busy: add more, so no sound cuts another short.
  const int first = static_cast<int>(channelChunks.size());
  channelChunks.resize(mix.Mix_AllocateChannels(first * 2), nullptr);
  return first < static_cast<int>(channelChunks.size()) ? first : -1;
}

void HaltMusic() {
  if (music == nullptr) return;
  mix.Mix_HaltMusic();
  mix.Mix_FreeMusic(music);
  music = nullptr;
}

void HaltAll() {
  HaltMusic();
  if (device != Device::Open) return;
  mix.Mix_HaltChannel(-1);
  FreeFinishedChunks();
}

// Length in bytes of the MPEG audio frame whose header is h, 0 when h is none.
size_t FrameLength(const unsigned char* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int layer = (h[1] >> 1) & 3;    // 3: I, 2: II, 1: III
  const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
  static const int kbps[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                     {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static const int rates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int bitrate = kbps[mpeg1 ? 0 : 1][3 - layer][bitrateIndex] * 1000;
  if (layer == 3) return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
  const int factor = (layer == 1 && !mpeg1) ? 72 : 144;
  return static_cast<size_t>(factor * bitrate / rate + padding);
}

// True for a regular file that holds MPEG audio: after an optional ID3v2 tag,
// within the first 64 KiB, a frame header followed by another one where the
// first frame ends. Keeps WAV files, texts and other data away from the decoder.
bool LooksLikeMpegAudio(const std::string& nativePath) {
  struct stat info {};
  if (stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FILE* file = std::fopen(nativePath.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<unsigned char> head(10);
  size_t skip = 0;
  if (std::fread(head.data(), 1, 10, file) == 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
    skip = 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F));
    if (head[5] & 0x10) skip += 10;  // footer
  }
  std::vector<unsigned char> window(64 * 1024 + 8192);
  std::fseek(file, static_cast<long>(skip), SEEK_SET);
  const size_t got = std::fread(window.data(), 1, window.size(), file);
  std::fclose(file);
  for (size_t at = 0; at + 4 <= got && at < 64 * 1024; ++at) {
    const size_t length = FrameLength(&window[at]);
    if (length == 0) continue;
    if (at + length + 4 > got) return at + length == got;  // a single frame that ends the file
    if (FrameLength(&window[at + length]) != 0) return true;
  }
  return false;
}

void PlayWav(const Command& command) {
  if (command.data.empty() || !StillWanted(command) || !EnsureDevice() || !StillWanted(command)) return;
  SDL_RWops* rw = mix.SDL_RWFromConstMem(command.data.data(), static_cast<int>(command.data.size()));
  Mix_Chunk* chunk = rw ? mix.Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes into its own buffer
  if (chunk == nullptr) return;
  const int channel = FreeChannel();
  if (channel < 0 || mix.Mix_PlayChannelTimed(channel, chunk, 0, -1) < 0) {
    mix.Mix_FreeChunk(chunk);
    return;
  }
  channelChunks[static_cast<size_t>(channel)] = chunk;
}

void PlayMp3(const Command& command) {
  HaltMusic();
  const std::string nativePath = NativeFileName(command.path);
  if (command.path.empty() || !StillWanted(command) || !LooksLikeMpegAudio(nativePath) || !EnsureDevice() ||
      !StillWanted(command))
    return;
  SDL_RWops* rw = mix.SDL_RWFromFile(nativePath.c_str(), "rb");
  music = rw ? mix.Mix_LoadMUSType_RW(rw, MUS_MP3, 1) : nullptr;
  if (music == nullptr) return;
  // The mixer counts plays, not repeats: 1 plays once.
  if (mix.Mix_PlayMusic(music, command.count < 1 ? 1 : command.count) != 0) HaltMusic();
}

// Closes the device once nothing has played for a while.
void CloseIfIdle() {
  if (device != Device::Open) return;
  const std::uint32_t now = GetTickCountMs();
  if (mix.Mix_Playing(-1) > 0 || mix.Mix_PlayingMusic())
    lastBusyTick = now;
  else if (now - lastBusyTick >= kIdleCloseMs)
    CloseDevice();
}

void RunSoundThread() {
  std::unique_lock<std::mutex> lock(shared.mutex);
  for (;;) {
    if (shared.queue.empty() && !shared.exiting) {
      // Looks once a second, only while the device is open, whether it is idle.
      if (device == Device::Open)
        shared.wake.wait_for(lock, std::chrono::seconds(1));
      else
        shared.wake.wait(lock);
    }
    if (shared.queue.empty()) {
      if (shared.exiting) break;
      lock.unlock();
      CloseIfIdle();
      lock.lock();
      continue;
    }
    const Command command = std::move(shared.queue.front());
    shared.queue.pop_front();
    lock.unlock();
    switch (command.kind) {
      case Command::Wav:
        PlayWav(command);
        break;
      case Command::Mp3:
        PlayMp3(command);
        break;
      case Command::Stop:
        HaltAll();
        break;
      case Command::Close:
        CloseDevice();
        break;
    }
    lock.lock();
    shared.stuck = false;
    shared.handled = command.number;
    shared.answered.notify_all();
  }
  // At exit the device closes and its libraries are unloaded while the
  // program's exit handlers have not yet run.
  lock.unlock();
  CloseDevice();
  lock.lock();
  shared.threadEnded = true;
  shared.answered.notify_all();
}

// With shared.mutex held.
void QueueLocked(Command command) {
  if (shared.exiting) return;
  command.askedAt = GetTickCountMs();
  command.stopsSeen = shared.stops;
  command.number = ++shared.asked;
  if (shared.queue.size() >= kMaxQueued) shared.queue.pop_front();
  shared.queue.push_back(std::move(command));
  if (!shared.threadRunning) {
    shared.threadRunning = true;
    shared.thread = std::thread(RunSoundThread);
  }
  shared.wake.notify_all();
}

// Waits for the sound thread's answer, but never longer than kCloseWait, and
// not at all while it is known to be held by the device.
template <typename Done>
bool WaitForAnswer(std::unique_lock<std::mutex>& lock, Done done) {
  if (shared.stuck) return done();
  if (shared.answered.wait_for(lock, kCloseWait, done)) return true;
  shared.stuck = true;
  return false;
}

// Ends the sound thread at exit (statics are destroyed in reverse order of
// definition; this one is defined last).
struct SoundThreadOwner {
  ~SoundThreadOwner() {
    std::unique_lock<std::mutex> lock(shared.mutex);
    if (!shared.threadRunning) return;
    shared.exiting = true;
    shared.queue.clear();
    shared.wake.notify_all();
    if (WaitForAnswer(lock, [] { return shared.threadEnded; })) {
      lock.unlock();
      shared.thread.join();
      return;
    }
    // A hung audio server never gives the thread back; the process ends
    // without it rather than waiting for ever.
    shared.thread.detach();
    std::fputs("korvinta: the audio device does not answer; exiting without closing it\n", stderr);
  }
};

}  // namespace

// mpg123 prints its complaints about damaged MP3s ("Illegal Audio-MPEG-Header",
// "Xing stream size off") to the terminal unless each decoder handle is told
// to keep quiet, and the handles are the mixer's own. The program exports
// this function (see the folder's CMakeLists.txt), so the mixer, loaded later,
// finds it before mpg123's: every handle it makes is made quiet here.
extern "C" __attribute__((visibility("default"))) void* mpg123_new(const char* decoder, int* error) {
  using New = void* (*)(const char*, int*);
  using Param = int (*)(void*, int, long, double);
  constexpr int kAddFlags = 2;   // MPG123_ADD_FLAGS
  constexpr long kQuiet = 0x20;  // MPG123_QUIET
  void* library = dlopen("libmpg123.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (library == nullptr) {
    if (error != nullptr) *error = -1;  // MPG123_ERR
    return nullptr;
  }
  const auto realNew = reinterpret_cast<New>(dlsym(library, "mpg123_new"));
  const auto param = reinterpret_cast<Param>(dlsym(library, "mpg123_param"));
  void* handle = realNew != nullptr ? realNew(decoder, error) : nullptr;
  if (handle != nullptr && param != nullptr) param(handle, kAddFlags, kQuiet, 0);
  dlclose(library);  // the mixer holds it loaded
  return handle;
}

void PlayWavData(const Bytes& data) {
  {
    std::lock_guard<std::mutex> lock(recorderMutex);
    if (recorder) {
      recorder({SoundRequest::Wav, data, {}, 0});
      return;
    }
  }
  Command command{Command::Wav, data, {}, 0};
  std::lock_guard<std::mutex> lock(shared.mutex);
  QueueLocked(std::move(command));
}

void StartMp3Playback(int count, const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(recorderMutex);
    if (recorder) {
      recorder({SoundRequest::Mp3, {}, path, count});
      return;
    }
  }
  Command command{Command::Mp3, {}, path, count};
  std::lock_guard<std::mutex> lock(shared.mutex);
  QueueLocked(std::move(command));
}

void StopAllSound() {
  {
    std::lock_guard<std::mutex> lock(recorderMutex);
    if (recorder) {
      recorder({SoundRequest::StopAll, {}, {}, 0});
      return;
    }
  }
  std::lock_guard<std::mutex> lock(shared.mutex);
  // Sounds still waiting in the queue were asked before the stop: gone.
  std::erase_if(shared.queue, [](const Command& c) { return c.kind == Command::Wav || c.kind == Command::Mp3; });
  ++shared.stops;
  QueueLocked(Command{Command::Stop, {}, {}, 0});
}

bool CloseSoundDevice() {
  std::unique_lock<std::mutex> lock(shared.mutex);
  shared.forgetFailure = true;
  if (!shared.threadRunning) return true;
  if (shared.exiting) return shared.threadEnded;
  QueueLocked(Command{Command::Close, {}, {}, 0});
  const std::uint64_t number = shared.asked;
  return WaitForAnswer(lock, [number] { return shared.handled >= number; });
}

bool WaitUntilSoundHandled() {
  std::unique_lock<std::mutex> lock(shared.mutex);
  if (!shared.threadRunning) return true;
  if (shared.exiting) return shared.threadEnded;
  const std::uint64_t number = shared.asked;
  return WaitForAnswer(lock, [number] { return shared.handled >= number; });
}

void SetSoundRecorder(SoundRecorder newRecorder) {
  std::lock_guard<std::mutex> lock(recorderMutex);
  recorder = std::move(newRecorder);
}

void SetMixerLibrary(const std::string& soname) {
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.mixerSoname = soname.empty() ? kMixerSoname : soname;
  shared.forgetFailure = true;
}

namespace {
SoundThreadOwner soundThreadOwner;
}  // namespace
