#pragma once
// Sound playback: WAV data from memory and MP3 files, on SDL2_mixer, which is
// loaded only while the audio device is open (see CloseSoundDevice). Every
// call returns at once and may come from any thread. Without an audio device,
// or with data it cannot play, nothing plays and nothing is reported; a device
// that could not be opened is tried again by the next sound.
#include <functional>
#include <string>

#include "platform/runtime/text/bytes.h"

// Plays WAV data once, on a channel of its own: WAV sounds overlap each other
// and the MP3. The data is copied; the caller may free it at once.
void PlayWavData(const Bytes& data);

// Stops the MP3 that is playing, then plays the MP3 file at path count
// times in a row (below 1: once). The path is a program path (see
// NativeFileName). A file that is missing, a directory or not
// MPEG audio plays nothing.
void StartMp3Playback(int count, const std::string& path);

// Stops the MP3 and every WAV sound.
void StopAllSound();

// Closes the audio device and unloads the mixer library; the next call opens
// it again (reads SDL's environment anew, e.g. SDL_AUDIODRIVER). The device
// also closes by itself once nothing has played for a few seconds, and at exit.
void CloseSoundDevice();

// What the calls asked for, as a recorder sees it.
struct SoundRequest {
  enum Kind { Wav, Mp3, StopAll } kind;
  Bytes wavData;        // Wav: the data given
  std::string mp3Path;  // Mp3: the path given (a program path)
  int count = 0;        // Mp3: the count given
};

// Tests put a recorder in place of the device: while set, every call goes to it
// and nothing plays. An empty function restores the device.
using SoundRecorder = std::function<void(const SoundRequest& request)>;
void SetSoundRecorder(SoundRecorder recorder);

// Tests name another library to load in place of SDL2_mixer at the next
// device opening (a missing one, or one without the mixer's functions).
// Empty restores SDL2_mixer.
void SetMixerLibrary(const std::string& soname);
