#pragma once
// Sound playback: WAV data from memory and MP3 files, on SDL2_mixer, which is
// loaded only while the audio device is open (see CloseSoundDevice). Every
// call returns at once and may come from any thread: the device is opened,
// played and stopped on a sound thread of its own, so an audio server that
// hangs holds only that thread. A sound the device does not take within a few
// seconds of the call is dropped, as is one asked for before a later
// StopAllSound. Without an audio device, or with data it cannot play, nothing
// plays and nothing is reported; a device that could not be opened is tried
// again by the first sound asked for a minute or more after the failure.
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

// Closes the audio device and unloads the mixer library; the next sound opens
// it again at once, also after a failure (reads SDL's environment anew, e.g.
// SDL_AUDIODRIVER). Waits for the sound thread, at most two seconds: false
// when it did not answer in time (a hung audio server holds it). The device
// also closes by itself once nothing has played for a few seconds, and at
// exit, where a sound thread that does not answer is left behind.
bool CloseSoundDevice();

// Waits until the sound thread has handled every request asked for so far
// (played, dropped or stopped it), at most two seconds; false when it did not
// answer in time. For tests and tools that look at the device afterwards.
bool WaitUntilSoundHandled();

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
// device opening (a missing one, or one without the mixer's functions), tried
// at once. Empty restores SDL2_mixer.
void SetMixerLibrary(const std::string& soname);
