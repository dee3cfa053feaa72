/*
 * Gives each test built on ProfileTest its own configuration folder through XDG_CONFIG_HOME, and
 * restores the variable afterwards. A test can put an ini file there with writeProfile and look at
 * what the code left with profileText.
 */
#pragma once

#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tavo::test {

// Points the profile at a fresh folder for the length of one test.
class ProfileTest : public ::testing::Test {
protected:
    TempDir config;

    void SetUp() override {
        // Copied into a string, because the setenv below may invalidate the pointer from getenv.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            m_oldConfig = old;
        }
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    }
    void TearDown() override {
        // No value means the variable was unset, which is kept apart from set but empty.
        if (m_oldConfig) {
            ::setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

    std::string iniPath() const { return config.path() + "/tavo/tavo.ini"; }
    void writeProfile(const std::string& text) const {
        std::filesystem::create_directories(config.path() + "/tavo");
        writeBytes(iniPath(), text);
    }
    std::string profileText() const {
        // A missing file reads as empty text.
        const auto bytes = readBytes(iniPath());
        return {bytes.begin(), bytes.end()};
    }

private:
    std::optional<std::string> m_oldConfig;
};

} // namespace tavo::test
