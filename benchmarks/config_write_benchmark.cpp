// WriteKey into an existing key of the program's own settings file, of a
// small and of a 1 MB INI file, on Google Benchmark: time per write and
// bytes written per write.
// An edit writes the whole content beside the file, flushes it to disk and
// renames it into place, then flushes the folder (so neither a kill nor a
// power cut leaves half an edit): the bytes follow the file's size, not
// where the key stands, and the time is mostly the two flushes. Prints
// figures; asserts nothing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config/config_module.h"

namespace {

// Bytes this process has written through write system calls so far.
long long BytesWrittenByProcess() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value) {
    if (name == "wchar:") return value;
  }
  return -1;
}

std::string MakeIni(int keys, int valueSize) {
  std::string text = "[s]";
  for (int i = 0; i < keys; ++i) text += "\r\nkey" + std::to_string(i) + "=" + std::string(valueSize, 'v');
  return text;
}

// One store on a fresh copy of content; the library repeats the write until
// the time per write is steady and reports it. The counters add the file's
// size and the bytes written per write.
void WriteKeyBenchmark(benchmark::State& state, const std::string& path, const std::string& content,
                       const std::string& section, const std::string& key) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  ConfigModule store;
  if (!store.SetFile(path)) {
    state.SkipWithError(("cannot open " + path).c_str());
    return;
  }
  const double fileBytes = static_cast<double>(store.GetAllText().size());
  long long before = BytesWrittenByProcess();
  int i = 0;
  for (auto _ : state) store.WriteKey(section, key, i++ % 2 ? "12345" : "54321");
  long long written = BytesWrittenByProcess() - before;
  state.counters["file_B"] = fileBytes;
  state.counters["written_B_per_write"] =
      benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/korvinta-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string ini = std::string(dir) + "/bench.ini";
  // What the program itself keeps, with every setting written once.
  const std::string own =
      "[基本设置]\r\n软件主旨不再提示=真\r\n界面色系=1\r\n工作时间=52\r\n休息时间=17\r\n工作结束提示=真\r\n"
      "休息结束提示=真\r\n开始休息时自动关屏=假\r\n开始工作时缩到托盘=假\r\n工作结束铃音=\r\n休息结束铃音=";
  const std::string small = MakeIni(10, 8);
  const std::string large = MakeIni(16000, 60);  // about 1 MB
  struct Case {
    const char* label;
    const std::string& content;
    const char* section;
    const char* key;
  };
  const Case cases[] = {
      {"Korvinta.ini, work minutes", own, "基本设置", "工作时间"},
      {"10 keys, first key", small, "s", "key0"},
      {"10 keys, last key", small, "s", "key9"},
      {"1 MB, key at the start", large, "s", "key0"},
      {"1 MB, key in the middle", large, "s", "key8000"},
      {"1 MB, key at the end", large, "s", "key15999"},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(c.label, WriteKeyBenchmark, ini, c.content, c.section, c.key)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(ini.c_str());
  rmdir(dir);
  return 0;
}
