// WriteKey into an existing key of the program's own settings file, of a
// small and of a 1 MB INI file: time per write and bytes written per write.
// An edit writes the whole content beside the file and renames it into
// place (so a kill never leaves half an edit), so the bytes follow the
// file's size, not where the key stands. Prints figures; asserts nothing.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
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

void Measure(const char* label, const std::string& path, const std::string& content, const std::string& key,
             int writes, const std::string& section = "s") {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  ConfigModule store;
  if (!store.SetFile(path)) {
    std::printf("%s: cannot open %s\n", label, path.c_str());
    return;
  }
  std::string text = store.GetAllText();
  long long before = BytesWrittenByProcess();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < writes; ++i) store.WriteKey(section, key, i % 2 ? "12345" : "54321");
  auto elapsed = std::chrono::steady_clock::now() - start;
  long long written = BytesWrittenByProcess() - before;
  double micros = std::chrono::duration<double, std::micro>(elapsed).count() / writes;
  std::printf("%-28s file %9zu B  %10.1f us/write  %11.0f B written/write\n", label, text.size(), micros,
              static_cast<double>(written) / writes);
}

}  // namespace

int main() {
  char dir[] = "/tmp/korvinta-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string ini = std::string(dir) + "/bench.ini";
  // What the program itself keeps, with every setting written once.
  const std::string own =
      "[基本设置]\r\n软件主旨不再提示=真\r\n界面色系=1\r\n工作时间=52\r\n休息时间=17\r\n工作结束提示=真\r\n"
      "休息结束提示=真\r\n开始休息时自动关屏=假\r\n开始工作时缩到托盘=假\r\n工作结束铃音=\r\n休息结束铃音=";
  const std::string small = MakeIni(10, 8);
  Measure("Korvinta.ini, work minutes", ini, own, "工作时间", 2000, "基本设置");
  const std::string large = MakeIni(16000, 60);  // about 1 MB
  Measure("10 keys, first key", ini, small, "key0", 2000);
  Measure("10 keys, last key", ini, small, "key9", 2000);
  Measure("1 MB, key at the start", ini, large, "key0", 50);
  Measure("1 MB, key in the middle", ini, large, "key8000", 50);
  Measure("1 MB, key at the end", ini, large, "key15999", 50);
  std::remove(ini.c_str());
  rmdir(dir);
  return 0;
}
