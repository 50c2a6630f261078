#pragma once
// The cycle's worker threads: each plays its sound and/or types its tip, then
// ends.
#include <string>

#include "platform/runtime/windows/window_proc.h"

// The worker routines of the cycle (each plays its sound and/or types its tip)
// and their thread entries, which ignore their parameter.
void AnnounceWorkStart();
void AnnounceRestStart();
void PlayConfirmSound();
void TypeWorkEndTip();
void TypeReadyTip();
DWORD AnnounceWorkStartThread(void* parameter);
DWORD AnnounceRestStartThread(void* parameter);
DWORD ConfirmSoundThread(void* parameter);
DWORD WorkEndTipThread(void* parameter);
DWORD ReadyTipThread(void* parameter);

// The tip texts the worker routines type (GBK).
std::string WorkStartTipText();
std::string RestStartTipText();
std::string WorkEndTipText();
// The ready tip for the two minutes texts as the edit boxes hold them.
std::string ReadyTipText(const std::string& workMinutes, const std::string& restMinutes);
