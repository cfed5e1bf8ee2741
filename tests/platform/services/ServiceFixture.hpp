/*
 * Gives service tests an isolated folder, a record of log lines and a scene to step. SetUp empties
 * the folder and swaps the log sink for one that stores each line; TearDown puts the old sink back
 * and deletes the folder. Tests then write files, step frames and filter the recorded lines by
 * level.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"

// A folder of its own for each test, the log captured, and a scene stepped in frames of
// 1/60 s.
class ServiceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("ringfall-services-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previousSink =
            platform::Log::SetSink([this](platform::LogLevel level, std::string_view line) {
                // The view may not outlive the call, so the text is copied.
                logged.emplace_back(level, std::string(line));
            });
    }
    void TearDown() override {
        // The installed sink holds a pointer to this fixture and must be gone before the fixture
        // is destroyed.
        platform::Log::SetSink(previousSink);
        std::filesystem::remove_all(folder);
    }
    void Write(const std::filesystem::path& file, const std::string& content) {
        // Written beside and renamed, as editors and deployment tools replace files.
        const auto temporary = file.string() + ".new";
        // The stream is a temporary that closes at the end of this statement, so the content is
        // complete before the rename.
        std::ofstream(temporary, std::ios::binary) << content;
        std::filesystem::rename(temporary, file);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene.Frame(1.0f / 60);
    }
    std::vector<std::string> Lines(platform::LogLevel level) const {
        std::vector<std::string> lines;
        for (const auto& [at, line] : logged) {
            if (at == level) lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path folder;
    platform::Log::Sink previousSink;
    std::vector<std::pair<platform::LogLevel, std::string>> logged;
    platform::Scene scene;
};
