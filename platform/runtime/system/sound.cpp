#include "platform/runtime/system/sound.h"

#include <SDL.h>  // types and constants only: the functions come from the table below
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/loop/tick_clock.h"
#include "platform/runtime/text/text_codes.h"

namespace {

// One lock over the recorder and every mixer call: callers come from the UI
// thread and from short-lived worker threads.
std::mutex soundMutex;
SoundRecorder recorder;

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
MixerLibrary mix;  // filled exactly while the device is open
constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";
std::string mixerSoname = kMixerSoname;

// Loads the library and finds every function; false, with nothing loaded,
// when the library or any function is missing.
bool LoadMixer() {
  // Local: the program itself never sees these symbols, and SDL's resolve
  // through the mixer's own dependencies.
  void* handle = dlopen(mixerSoname.c_str(), RTLD_NOW | RTLD_LOCAL);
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

// SDL keeps data of each thread that calls it (its error text) and frees it
// only on threads it started itself; the callers here are the program's own,
// often short-lived threads, so each call frees it before it returns.
struct ReleaseSdlThreadData {
  ~ReleaseSdlThreadData() {
    if (mix.handle != nullptr) mix.SDL_TLSCleanup();
  }
};

enum class Device { Closed, Open };
Device device = Device::Closed;
std::vector<Mix_Chunk*> channelChunks;  // the chunk each channel was given
Mix_Music* music = nullptr;

// An open device keeps SDL's audio thread waking many times a second even in
// silence, so it is closed once nothing has played for a while and opened
// again by the next sound.
constexpr std::uint32_t kIdleCloseMs = 3000;
std::uint32_t lastBusyTick = 0;  // tick count when something last played
std::condition_variable watcherWake;
bool watcherStopping = false;

void CloseDeviceLocked();

// Looks once a second, only while the device is open, whether it is idle.
void WatchIdleDevice() {
  std::unique_lock<std::mutex> lock(soundMutex);
  while (!watcherStopping) {
    if (device != Device::Open) {
      watcherWake.wait(lock);
      continue;
    }
    watcherWake.wait_for(lock, std::chrono::seconds(1));
    if (watcherStopping || device != Device::Open) continue;
    const std::uint32_t now = GetTickCountMs();
    if (mix.Mix_Playing(-1) > 0 || mix.Mix_PlayingMusic())
      lastBusyTick = now;
    else if (now - lastBusyTick >= kIdleCloseMs)
      CloseDeviceLocked();
  }
}

// Joined at exit, before the lock and the condition it waits on are destroyed
// (statics of this file are destroyed in reverse order of definition).
struct IdleWatcher {
  std::thread thread;
  void Start() {
    if (!thread.joinable()) thread = std::thread(WatchIdleDevice);
    watcherWake.notify_all();
  }
  // At exit the device closes and its libraries are unloaded while this
  // file's state still stands; no sound opens them again after that.
  ~IdleWatcher() {
    {
      std::lock_guard<std::mutex> lock(soundMutex);
      watcherStopping = true;
      CloseDeviceLocked();
    }
    watcherWake.notify_all();
    if (thread.joinable()) thread.join();
  }
} idleWatcher;

// Opened on first use only, so a program that never sounds never touches audio.
// A device that cannot be opened is tried again by the next sound, not before:
// the audio server may start only after the program, at login.
bool EnsureDevice() {
  lastBusyTick = GetTickCountMs();
  if (device == Device::Open) return true;
  if (watcherStopping || !LoadMixer()) return false;
  mix.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (mix.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    UnloadMixer();
    return false;
  }
  mix.Mix_Init(MIX_INIT_MP3);
  if (mix.Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
    mix.Mix_Quit();
    UnloadMixer();
    return false;
  }
  channelChunks.assign(mix.Mix_AllocateChannels(8), nullptr);
  device = Device::Open;
  idleWatcher.Start();
  return true;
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

}  // namespace

void PlayWavData(const Bytes& data) {
  std::lock_guard<std::mutex> lock(soundMutex);
  const ReleaseSdlThreadData release;
  if (recorder) {
    recorder({SoundRequest::Wav, data, {}, 0});
    return;
  }
  if (data.empty() || !EnsureDevice()) return;
  SDL_RWops* rw = mix.SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  Mix_Chunk* chunk = rw ? mix.Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes into its own buffer
  if (chunk == nullptr) return;
  const int channel = FreeChannel();
  if (channel < 0 || mix.Mix_PlayChannelTimed(channel, chunk, 0, -1) < 0) {
    mix.Mix_FreeChunk(chunk);
    return;
  }
  channelChunks[channel] = chunk;
}

void StartMp3Playback(int count, const std::string& path) {
  std::lock_guard<std::mutex> lock(soundMutex);
  const ReleaseSdlThreadData release;
  if (recorder) {
    recorder({SoundRequest::Mp3, {}, path, count});
    return;
  }
  HaltMusic();
  const std::string nativePath = NativeFileName(path);
  if (path.empty() || !LooksLikeMpegAudio(nativePath) || !EnsureDevice()) return;
  SDL_RWops* rw = mix.SDL_RWFromFile(nativePath.c_str(), "rb");
  music = rw ? mix.Mix_LoadMUSType_RW(rw, MUS_MP3, 1) : nullptr;
  if (music == nullptr) return;
  // The mixer counts plays, not repeats: 1 plays once.
  if (mix.Mix_PlayMusic(music, count < 1 ? 1 : count) != 0) HaltMusic();
}

void StopAllSound() {
  std::lock_guard<std::mutex> lock(soundMutex);
  const ReleaseSdlThreadData release;
  if (recorder) {
    recorder({SoundRequest::StopAll, {}, {}, 0});
    return;
  }
  HaltAll();
}

void CloseSoundDevice() {
  std::lock_guard<std::mutex> lock(soundMutex);
  CloseDeviceLocked();
}

namespace {

// With soundMutex held.
void CloseDeviceLocked() {
  HaltAll();
  if (device == Device::Open) {
    for (Mix_Chunk*& chunk : channelChunks) {
      if (chunk != nullptr) mix.Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
    mix.Mix_CloseAudio();
    mix.Mix_Quit();
    UnloadMixer();
  }
  channelChunks.clear();
  device = Device::Closed;
}

}  // namespace

void SetSoundRecorder(SoundRecorder newRecorder) {
  std::lock_guard<std::mutex> lock(soundMutex);
  recorder = std::move(newRecorder);
}

void SetMixerLibrary(const std::string& soname) {
  std::lock_guard<std::mutex> lock(soundMutex);
  mixerSoname = soname.empty() ? kMixerSoname : soname;
}
