// A fresh folder for one test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <random>
#include <string>

// Makes a randomly numbered folder under the system's temporary directory, builds paths inside it
// and deletes the tree on destruction.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device seed;
        root = std::filesystem::temp_directory_path() / ("vexmora-host-test-" + std::to_string(seed()));
        std::filesystem::create_directories(root);
    }
    ~ScratchFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (root / name).string(); }

private:
    std::filesystem::path root;
};
