#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace app {

/// Exit codes of hammer-run.
constexpr int kExitOk = 0;
constexpr int kExitRuntimeError = 1;
constexpr int kExitUsage = 2;           // a bad flag, or content that cannot be opened
constexpr int kExitDataFolderBusy = 3;  // another game is using the data folder

/// Headless frame length: fixed, so a run with the same seed and input repeats frame for frame.
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
/// How long a headless run lasts when neither --seconds nor --levels says.
constexpr double kDefaultHeadlessSeconds = 10.0;

/// Sets up the engine, its services and the content, loads "GameScene" and runs it as the
/// options say. Reports for people (the autoplay's level lines) go to `out`, errors to `err` as
/// one line each; returns the process exit code.
int runGame(const Options& options, std::ostream& out, std::ostream& err);
/// The same with reports on stdout.
int runGame(const Options& options, std::ostream& err);

}  // namespace app
