// The source tree's rooms, read from the #include lines: no room uses one
// above it, and no two files (a header and its source count as one) include
// each other, directly or round a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifndef RADUVAVIRI_SOURCE_DIR
#define RADUVAVIRI_SOURCE_DIR ""
#endif

// The rooms of src/ (the ui's feature folders each a room), and the rooms
// each may include from (its own always).
const std::map<std::string, std::set<std::string>> Allowed_Rooms = {
    {"texts", {}},
    {"model", {"texts"}},
    {"can", {"model", "texts"}},
    {"image", {"model", "texts"}},
    {"update", {"image", "model", "texts"}},
    {"platform", {"update", "image", "model", "texts"}},
    {"simulator", {"platform", "update", "image", "model", "texts"}},
    {"http", {"model", "texts"}},
    {"ui/widgets", {"update", "image", "model", "can", "texts"}},
    {"ui/dialogs", {"ui/widgets", "http", "update", "image", "model", "can", "texts"}},
    {"ui/rule_editors", {"ui/widgets", "update", "image", "model", "can", "texts"}},
    {"ui/update", {"ui/widgets", "platform", "update", "image", "model", "can", "texts"}},
    {"ui/main", {"ui/widgets", "ui/dialogs", "ui/rule_editors", "ui/update", "platform", "http", "update", "image",
                 "model", "can", "texts"}},
    {"app", {"ui/main", "ui/widgets", "simulator", "platform", "update", "image", "model", "can", "texts"}},
};

// The core's only units that call the system directly: for what std::filesystem
// lacks (a file's sync, owner and permissions, whether it is readable, the
// program's own path, the user's home). Everything else of the system reaches
// the core through an interface or a value its program hands in.
const std::set<std::string> Core_System_Units = {"model/file_io", "model/workspace_location", "texts/language_folder"};
const std::set<std::string> Core_Rooms = {"texts", "model", "can", "image", "update"};

// Headers of the system's C API (POSIX, Win32), as against the C++ library's.
bool systemHeader(const std::string& name) {
    static const std::set<std::string> names = {"unistd.h", "windows.h", "winsock2.h", "ws2tcpip.h", "iphlpapi.h",
                                                "shellapi.h", "io.h",    "process.h",  "fcntl.h",    "poll.h",
                                                "pwd.h",      "signal.h", "termios.h", "netdb.h",    "spawn.h", "pty.h"};
    return names.count(name) || name.rfind("sys/", 0) == 0 || name.rfind("netinet/", 0) == 0 ||
           name.rfind("arpa/", 0) == 0;
}

// "ui/rule_editors/rule_grid.cpp" -> "ui/rule_editors/rule_grid": a header and its source are one unit.
std::string unitOf(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

// "model/frame_table.h" -> "model"; "ui/update/update_dialog.h" -> "ui/update".
std::string roomOf(const std::string& file) {
    const std::size_t slash = file.find('/');
    if (file.compare(0, slash, "ui") != 0) return file.substr(0, slash);
    return file.substr(0, file.find('/', slash + 1));
}

struct Tree {
    std::map<std::string, std::set<std::string>> includes;         // by file, relative to src/
    std::map<std::string, std::set<std::string>> systemIncludes;  // <...> headers, by file
};

Tree readTree(const fs::path& src) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
        const std::string file = p.lexically_relative(src).generic_string();
        std::ifstream in(p);
        std::string line;
        auto& into = tree.includes[file];
        while (std::getline(in, line)) {
            if (line.rfind("#include <", 0) == 0) {
                const std::size_t end = line.find('>');
                if (end != std::string::npos) tree.systemIncludes[file].insert(line.substr(10, end - 10));
                continue;
            }
            const std::string directive = "#include \"";
            if (line.rfind(directive, 0) != 0) continue;
            const std::size_t end = line.find('"', directive.size());
            if (end == std::string::npos) continue;
            std::string name = line.substr(directive.size(), end - directive.size());
            // A program's local header ("updater_main.h") is beside it.
            if (name.find('/') == std::string::npos) name = (p.parent_path().lexically_relative(src) / name).generic_string();
            into.insert(name);
        }
    }
    return tree;
}

fs::path sourceDir() { return fs::path(RADUVAVIRI_SOURCE_DIR) / "src"; }

TEST(SourceRooms, NoRoomIncludesOneAboveIt) {
    if (!fs::is_directory(sourceDir())) GTEST_SKIP() << "the source tree is not here";
    const Tree tree = readTree(sourceDir());
    std::vector<std::string> wrong;
    for (const auto& [file, names] : tree.includes) {
        const std::string room = roomOf(file);
        const auto allowed = Allowed_Rooms.find(room);
        if (allowed == Allowed_Rooms.end()) {
            wrong.push_back(file + " lies in a room of its own, \"" + room + "\"");
            continue;
        }
        for (const std::string& name : names) {
            const std::string to = roomOf(name);
            if (to != room && !allowed->second.count(to)) wrong.push_back(file + " includes " + name);
        }
    }
    EXPECT_TRUE(wrong.empty()) << [&] {
        std::string text;
        for (const auto& w : wrong) text += "  " + w + "\n";
        return text;
    }();
}

TEST(SourceRooms, TheCoreCallsTheSystemOnlyWhereStdFilesystemEnds) {
    if (!fs::is_directory(sourceDir())) GTEST_SKIP() << "the source tree is not here";
    const Tree tree = readTree(sourceDir());
    std::vector<std::string> wrong;
    for (const auto& [file, names] : tree.systemIncludes) {
        if (!Core_Rooms.count(roomOf(file)) || Core_System_Units.count(unitOf(file))) continue;
        for (const std::string& name : names) {
            if (systemHeader(name)) wrong.push_back(file + " includes <" + name + ">");
        }
    }
    EXPECT_TRUE(wrong.empty()) << [&] {
        std::string text;
        for (const auto& w : wrong) text += "  " + w + "\n";
        return text;
    }();
}

TEST(SourceRooms, NoFilesIncludeEachOther) {
    if (!fs::is_directory(sourceDir())) GTEST_SKIP() << "the source tree is not here";
    const Tree tree = readTree(sourceDir());
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& [file, names] : tree.includes) {
        auto& edges = graph[unitOf(file)];
        for (const std::string& name : names) {
            if (unitOf(name) != unitOf(file) && tree.includes.count(name)) edges.insert(unitOf(name));
        }
    }
    // Depth-first search; a unit met again while on the path closes a loop.
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> loops;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : graph[unit]) {
            if (state[next] == 1) {
                std::string loop;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) loop += *it + " -> ";
                loops.push_back(loop + next);
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[unit] = 2;
    };
    for (const auto& [unit, edges] : graph) {
        if (state[unit] == 0) visit(unit);
    }
    EXPECT_TRUE(loops.empty()) << [&] {
        std::string text;
        for (const auto& l : loops) text += "  " + l + "\n";
        return text;
    }();
}

}  // namespace
