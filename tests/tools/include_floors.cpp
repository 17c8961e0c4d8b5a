// The folder graph of a tree's includes, checked against its floors.
#include "tools/include_floors.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One include from a folder into another, the first that the walk meets.
struct Edge {
    std::string Where;  // file:line
    std::string Target;
};
using Graph = std::map<std::string, std::map<std::string, Edge>>;

std::string FolderOf(const fs::path& relative) {
    const fs::path parent = relative.parent_path();
    return parent.empty() ? "." : parent.generic_string();
}

bool IsSource(const fs::path& path) {
    return path.extension() == ".h" || path.extension() == ".cpp";
}

// The sorted files below root, so that the first include of an edge is always the same one.
std::vector<fs::path> SourceFiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && IsSource(entry.path()))
            files.push_back(fs::relative(entry.path(), root));
    std::sort(files.begin(), files.end());
    return files;
}

void AddIncludes(const fs::path& root, const fs::path& file, Graph& graph,
                 std::set<std::string>& folders) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const std::string from = FolderOf(file);
    folders.insert(from);
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const fs::path beside = (root / file).parent_path() / m[1].str();
        const fs::path below = root / m[1].str();
        fs::path found;
        if (fs::is_regular_file(beside))
            found = beside;
        else if (fs::is_regular_file(below))
            found = below;
        else
            continue;
        const fs::path target =
            fs::relative(fs::weakly_canonical(found), fs::weakly_canonical(root));
        const std::string to = FolderOf(target);
        if (to == from || target.begin()->string() == "..") continue;
        graph[from].try_emplace(to, Edge{file.generic_string() + ":" + std::to_string(number),
                                         target.generic_string()});
    }
}

// The folders of each loop (a strongly connected component of more than one folder), by
// Tarjan's algorithm.
std::vector<std::vector<std::string>> Loops(const Graph& graph,
                                            const std::set<std::string>& nodes) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> loops;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (const auto it = graph.find(v); it != graph.end())
            for (const auto& [w, edge] : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            loops.push_back(component);
        }
    };
    for (const std::string& v : nodes)
        if (!index.count(v)) visit(v);
    return loops;
}

// A loop through the component from its first folder, each step with the include that makes it.
std::string DescribeLoop(const Graph& graph, const std::vector<std::string>& component) {
    const std::set<std::string> in(component.begin(), component.end());
    std::vector<std::string> path{component.front()};
    std::set<std::string> seen{component.front()};
    std::function<bool(const std::string&)> walk = [&](const std::string& v) {
        for (const auto& [w, edge] : graph.at(v)) {
            if (!in.count(w)) continue;
            if (w == component.front()) {
                path.push_back(w);
                return true;
            }
            if (seen.insert(w).second) {
                path.push_back(w);
                if (walk(w)) return true;
                path.pop_back();
            }
        }
        return false;
    };
    walk(component.front());
    std::ostringstream text;
    text << "folders include each other in a loop:";
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Edge& edge = graph.at(path[i]).at(path[i + 1]);
        text << " " << path[i] << " -> " << path[i + 1] << " (" << edge.Where << ")"
             << (i + 2 < path.size() ? "," : "");
    }
    return text.str();
}

}  // namespace

Floors ReadFloors(std::istream& in) {
    Floors floors;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> folders;
        for (std::string folder; words >> folder;) folders.push_back(folder);
        if (!folders.empty()) floors.push_back(folders);
    }
    return floors;
}

std::vector<std::string> CheckIncludeFloors(const std::string& root, const Floors& floors) {
    std::map<std::string, std::size_t> floorOf;
    std::vector<std::string> problems;
    for (std::size_t floor = 0; floor < floors.size(); ++floor)
        for (const std::string& folder : floors[floor]) {
            floorOf[folder] = floor;
            if (!fs::is_directory(fs::path(root) / folder))
                problems.push_back(folder + ": on a floor, but there is no such folder");
        }
    Graph graph;
    std::set<std::string> folders;
    for (const fs::path& file : SourceFiles(root)) AddIncludes(root, file, graph, folders);
    for (const std::string& folder : folders)
        if (!floorOf.count(folder)) problems.push_back(folder + ": on no floor");
    for (const auto& [from, edges] : graph)
        for (const auto& [to, edge] : edges)
            if (floorOf.count(from) && floorOf.count(to) && floorOf[to] > floorOf[from])
                problems.push_back(edge.Where + ": " + from + " includes " + edge.Target +
                                   ", a floor above it");
    for (const std::vector<std::string>& loop : Loops(graph, folders))
        problems.push_back(DescribeLoop(graph, loop));
    std::sort(problems.begin(), problems.end());
    return problems;
}
