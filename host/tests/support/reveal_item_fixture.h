// For tests of revealing an item: a folder holding one file to reveal, next
// to a recording launcher (recording_launcher.h) that opens folders.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "recording_launcher.h"

namespace av {

class RevealItemFixture : public testing::Test {
 protected:
  void SetUp() override { std::ofstream(file_) << "x"; }
  // What the launcher was given, one argument per line.
  std::string Launched() const { return launchers_.Recorded(); }

  RecordingLauncher launchers_;
  const std::string& dir_ = launchers_.dir();
  const std::string file_ = dir_ + "/release notes.txt";
  const std::string launcher_ = launchers_.Write("launcher");
};

}  // namespace av
