// Resident memory over many failed openings of the audio device: SDL's ALSA
// back end with ALSA's own configuration, made to name a sound card that is
// not there, and no audio server, so no device is found at all (a virtual
// machine, a remote desktop). Each round asks for the device anew
// (CloseSoundDevice lets the next sound try at once), plays a WAV sound and
// waits for the sound thread; RSS is printed every 20 rounds.
//
//   build/benchmarks/no_device_memory [rounds]
//   (default 240 rounds: two sounds a phase over 120 phases, every one trying
//   the device, as if each came a minute after the last)
//
// Prints figures only.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/system/sound.h"
#include "resources/builtin_data.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 240;
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("korvinta_empty_alsa_" + std::to_string(::getpid()));
  // ALSA's whole configuration, with a sound card that no machine has.
  std::ofstream(config) << "</usr/share/alsa/alsa.conf>\ndefaults.pcm.card 99\ndefaults.ctl.card 99\n";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  // No audio server to find: an empty runtime folder.
  const std::filesystem::path runtime = config.string() + ".run";
  std::filesystem::create_directories(runtime);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  unsetenv("PULSE_SERVER");
  const Bytes& chime = BuiltInData("PhaseStartSound.wav");
  std::printf("failed device openings, RSS in kB\n%5d %8ld\n", 0, ResidentKb());
  for (int i = 1; i <= rounds; ++i) {
    CloseSoundDevice();  // the next sound tries the device at once
    PlayWavData(chime);
    CloseSoundDevice();  // waits until the sound thread has tried
    if (i % 20 == 0) std::printf("%5d %8ld\n", i, ResidentKb());
  }
  std::filesystem::remove(config);
  std::filesystem::remove_all(runtime);
  return 0;
}
