// Builds the plug-in's resource file from its data files: arrays are concatenated, objects merged
// (a key given twice is an error), and each blob's file is embedded as base64. A blob's file is looked up
// in each root in turn: the resources folder, then folders of blobs that the build generates.

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Turns each group of three bytes into four digits and fills a short last group with '='. The two
// bytes of "Ma" give "TWE=".
std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to an unsigned byte matters where char is signed: a byte of 0x80 or more would
    // otherwise extend its sign over the other bits of `n`.
    std::uint32_t n = std::uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= std::uint8_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= std::uint8_t(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("{}: cannot be read", path.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The order of the roots decides: when two of them hold the same file, the earlier one wins.
std::filesystem::path FindBlob(const std::vector<std::string>& roots, const std::string& file) {
  for (const auto& root : roots) {
    std::filesystem::path path = std::filesystem::path(root) / file;
    if (std::filesystem::exists(path)) return path;
  }
  throw std::runtime_error(fmt::format("{}: found in no root", file));
}

// `where` starts as the input's path and grows by one key per level, so an error names both file
// and place. Merging {"a": [2]} into {"a": [1]} gives [1, 2], while a plain value given twice
// fails even if both are equal.
void Merge(json& into, const json& from, const std::string& where) {
  for (auto& [key, value] : from.items()) {
    if (!into.contains(key)) {
      into[key] = value;
    } else if (into[key].is_array() && value.is_array()) {
      for (auto& element : value) into[key].push_back(element);
    } else if (into[key].is_object() && value.is_object()) {
      Merge(into[key], value, fmt::format("{}/{}", where, key));
    } else {
      throw std::runtime_error(fmt::format("{}/{}: given twice", where, key));
    }
  }
}

}  // namespace

namespace {

int Run(int argc, char** argv) {
  CLI::App app{"Builds the resource file"};
  std::vector<std::string> roots;
  std::string output;
  std::vector<std::string> inputs;
  app.add_option("--root", roots, "folder that blob files are relative to; may be given again")
      ->required()
      ->expected(1)
      ->take_all();
  app.add_option("-o", output, "resource file to write")->required();
  app.add_option("inputs", inputs, "data files");
  // This macro returns from Run by itself, with CLI11's exit code, after a wrong option or a
  // request for help.
  CLI11_PARSE(app, argc, argv);
  json merged = json::object();
  // Sorting makes the order of merged arrays independent of the order on the command line.
  std::sort(inputs.begin(), inputs.end());
  for (const auto& input : inputs) {
    json data;
    try {
      // A parse error doesn't know its file, so the path is added here. ReadFile's own error names
      // it already and passes through.
      data = json::parse(ReadFile(input));
    } catch (const json::parse_error& error) {
      throw std::runtime_error(fmt::format("{}: {}", input, error.what()));
    }
    Merge(merged, data, input);
  }
  if (merged.contains("blobs")) {
    for (auto& blob : merged["blobs"]) {
      // An entry without "file" makes at() throw, which ends the run before any output is written.
      blob["data"] = Base64(ReadFile(FindBlob(roots, blob.at("file").get<std::string>())));
    }
  }
  // Written under a temporary name and renamed at the end, so a failed write leaves an earlier
  // output as it was.
  std::ofstream out(output + ".tmp", std::ios::binary);
  out << merged.dump(1);
  out.close();
  // Checked after close, because buffered data may fail to be written only then.
  if (!out) throw std::runtime_error(fmt::format("{}: cannot be written", output));
  std::filesystem::rename(output + ".tmp", output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "lumapage_resgen: " << error.what() << "\n";
    return 1;
  }
}
