// The host's own environment variables: set only where the user set none,
// and kept from the programs the host starts for the user.
#include "core/host_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/launcher.h"

namespace av {
namespace {

bool Lists(const std::vector<std::string>& entries, const std::string& entry) {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// The "=" makes the whole name count: a longer name that begins with `name` does not match.
bool NamesAnywhere(const std::vector<std::string>& entries, const std::string& name) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const std::string& entry) { return entry.starts_with(name + "="); });
}

TEST(HostEnvironmentTest, SetsOnlyWhatTheUserLeftUnsetAndHidesOnlyThat) {
  // Both variables are forced into a known state first, so the results do not depend on the
  // environment the test is started from.
  ASSERT_EQ(setenv("AV_TEST_USER_CHOICE", "user", 1), 0);
  ASSERT_EQ(unsetenv("AV_TEST_HOST_TUNING"), 0);

  struct Case {
    std::string name;
    std::string value;
    bool set;
    const char* value_after;  // nullptr: still unset
  };
  // The rows run in order in one process, and what the first one sets stays set for the checks
  // after the loop.
  const Case cases[] = {
      {"AV_TEST_HOST_TUNING", "1", true, "1"},
      {"AV_TEST_USER_CHOICE", "host", false, "user"},
      {"", "1", false, nullptr},
      {"AV_TEST=BROKEN", "1", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetHostOnlyVariable(c.name, c.value), c.set);
    // The empty name is not looked up; its row expects no value, so null stands in for the answer.
    const char* now = c.name.empty() ? nullptr : std::getenv(c.name.c_str());
    if (c.value_after == nullptr) {
      EXPECT_EQ(now, nullptr);
    } else {
      ASSERT_NE(now, nullptr);
      EXPECT_STREQ(now, c.value_after);
    }
  }
  // Setting it again later changes nothing: the first value stands.
  EXPECT_FALSE(SetHostOnlyVariable("AV_TEST_HOST_TUNING", "2"));
  EXPECT_STREQ(std::getenv("AV_TEST_HOST_TUNING"), "1");

  const std::vector<std::string> user = EnvironmentForUserPrograms();
  EXPECT_FALSE(NamesAnywhere(user, "AV_TEST_HOST_TUNING"));
  EXPECT_TRUE(Lists(user, "AV_TEST_USER_CHOICE=user"));
  EXPECT_TRUE(NamesAnywhere(user, "PATH"));
  // A variable whose name merely begins like a hidden one is not hidden.
  ASSERT_EQ(setenv("AV_TEST_HOST_TUNING_NOT", "kept", 1), 0);
  EXPECT_TRUE(Lists(EnvironmentForUserPrograms(), "AV_TEST_HOST_TUNING_NOT=kept"));
}

TEST(HostEnvironmentTest, AProgramStartedForTheUserInheritsTheUsersVariablesOnly) {
  ASSERT_EQ(setenv("AV_TEST_USER_SETTING", "mine", 1), 0);
  // ASSERT, because the variable has to exist in this process: otherwise its absence from the
  // child below would prove nothing.
  ASSERT_TRUE(SetHostOnlyVariable("AV_TEST_ENGINE_ONLY", "1"));
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("av-host-vars-" + std::to_string(getpid()));

  // After -c and the script, sh takes the next argument as $0, so the path needs no quoting inside
  // the script. RunLauncher() waits for the shell to end, so the file is complete when it is read.
  ASSERT_TRUE(RunLauncher("/bin/sh", {"-c", "env > \"$0\"", out.string()}).ok());

  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  // The content is already in `text`, so the file can go before the checks, whatever their
  // outcome.
  std::filesystem::remove(out);
  std::vector<std::string> seen;
  for (std::string line; std::getline(text, line);) {
    seen.push_back(line);
  }
  // This and the PATH check show that output was captured at all; an empty file would satisfy the
  // last check too.
  EXPECT_TRUE(Lists(seen, "AV_TEST_USER_SETTING=mine"));
  EXPECT_TRUE(NamesAnywhere(seen, "PATH"));
  EXPECT_FALSE(NamesAnywhere(seen, "AV_TEST_ENGINE_ONLY"));
}

}  // namespace
}  // namespace av
