// Whole exports, whole process against whole process: lumahost against an SVG-to-PDF converter on
// the same artwork, and each export against itself with four times the pages, animated items,
// buttons or words. Prints one table of figures and ratios in Markdown.
//
//   bench_export [--runs N] [--pages N] [--keep FOLDER]

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;

// A small deterministic generator, so that every run draws the same artwork.
class Random {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return double(state_ >> 11) / double(1ull << 53);
  }
  double Between(double low, double high) { return low + (high - low) * Next(); }

 private:
  std::uint64_t state_ = 0x5EED;
};

struct CurvedStar {
  std::string d;
  std::string color;
  bool evenOdd;
};

// A five-pointed star drawn in one stroke of cubic curves: it crosses itself five times.
CurvedStar MakeStar(Random& random) {
  const double cx = random.Between(20, kPageWidth - 20), cy = random.Between(20, kPageHeight - 20);
  const double radius = random.Between(6, 28);
  auto point = [&](int k, double scale) {
    const double angle = -M_PI / 2 + k * 4 * M_PI / 5;
    return std::pair{cx + radius * scale * std::cos(angle), cy + radius * scale * std::sin(angle)};
  };
  auto [x0, y0] = point(0, 1);
  std::string d = fmt::format("M {:.2f} {:.2f}", x0, y0);
  for (int k = 1; k <= 5; ++k) {
    auto [ax, ay] = point(k - 1, 1);
    auto [bx, by] = point(k, 1);
    const double bend = random.Between(-0.3, 0.3) * radius;
    d += fmt::format(" C {:.2f} {:.2f} {:.2f} {:.2f} {:.2f} {:.2f}", ax + (bx - ax) / 3 + bend,
                     ay + (by - ay) / 3 - bend, ax + 2 * (bx - ax) / 3 - bend, ay + 2 * (by - ay) / 3 + bend,
                     bx, by);
  }
  d += " Z";
  const auto channel = [&] { return int(random.Between(0, 255.99)); };
  return {std::move(d), fmt::format("#{:02x}{:02x}{:02x}", channel(), channel(), channel()),
          random.Next() < 0.5};
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

// Pages of curved stars, as one document description and as one SVG file a page.
std::vector<fs::path> WriteStarPages(const fs::path& folder, int pages, int starsPerPage) {
  Random random;
  std::vector<fs::path> svgs;
  std::string spreads;
  for (int page = 0; page < pages; ++page) {
    std::string items, svg;
    for (int i = 0; i < starsPerPage; ++i) {
      const CurvedStar star = MakeStar(random);
      items += fmt::format(R"({}{{"type": "path", "d": "{}", "rule": "{}", "fill": "{}"}})", i ? ",\n" : "",
                           star.d, star.evenOdd ? "evenodd" : "nonzero", star.color);
      svg += fmt::format(R"(<path d="{}" fill="{}" fill-rule="{}"/>)"
                         "\n",
                         star.d, star.color, star.evenOdd ? "evenodd" : "nonzero");
    }
    spreads += fmt::format(R"({}{{"pages": [{{"items": [{}]}}]}})", page ? ",\n" : "", items);
    svgs.push_back(folder / fmt::format("page-{:03}.svg", page + 1));
    Write(svgs.back(), fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" )"
                                   R"(viewBox="0 0 {0} {1}">)"
                                   "\n{2}</svg>\n",
                                   kPageWidth, kPageHeight, svg));
  }
  Write(folder / "stars.json", fmt::format(R"({{"page": {{"width": {}, "height": {}}}, "spreads": [{}]}})",
                                           kPageWidth, kPageHeight, spreads));
  return svgs;
}

std::string Document(const std::string& spreads, const std::string& script = "") {
  return fmt::format(R"({{"page": {{"width": {}, "height": {}}}, "spreads": [{}]{}}})", kPageWidth,
                     kPageHeight, spreads, script.empty() ? "" : ", \"script\": [" + script + "]");
}

std::string Page(const std::string& items) {
  return fmt::format(R"({{"pages": [{{"items": [{}]}}]}})", items);
}

std::string Rect(double x, double y, double size, const std::string& color, const std::string& id = "") {
  return fmt::format(R"({{"type": "rect"{}, "x": {}, "y": {}, "width": {}, "height": {}, "fill": "{}"}})",
                     id.empty() ? "" : fmt::format(R"(, "id": "{}")", id), x, y, size, size, color);
}

// The four documents of one scaling step: `factor` times the pages, the animated items, the buttons
// and the words of one story of a small base document.
void WriteScaledDocuments(const fs::path& folder, int factor) {
  // Each page of the base document carries enough to draw that the export, not the start of the
  // process, is what is measured.
  Random random;
  std::string filler;
  for (int i = 0; i < 100; ++i) {
    const CurvedStar star = MakeStar(random);
    filler +=
        fmt::format(R"({}{{"type": "path", "d": "{}", "fill": "{}"}})", i ? ", " : "", star.d, star.color);
  }

  std::string spreads;
  for (int page = 0; page < 8 * factor; ++page) spreads += (page ? ", " : "") + Page(filler);
  Write(folder / fmt::format("pages-{}.json", factor), Document(spreads));

  std::string items, script;
  for (int i = 0; i < 40 * factor; ++i) {
    const std::string id = fmt::format("moving{}", i);
    items += (i ? ", " : "") + Rect(20 + (i % 20) * 28, 20 + (i / 20) * 40, 24, "#22aa66", id);
    script +=
        fmt::format(R"({}{{"on": "{}/animation", "set": {{"duration": 1, "opacity": [[0, 0], [23, 100]], )"
                    R"("rotation": [[0, 0], [23, 90]]}}}})",
                    i ? ", " : "", id);
  }
  Write(folder / fmt::format("animated-{}.json", factor), Document(Page(items), script));

  items.clear();
  for (int i = 0; i < 40 * factor; ++i) {
    const double x = 20 + (i % 20) * 28, y = 20 + (i / 20) * 40;
    items += fmt::format(R"({}{{"type": "button", "id": "button{}", "states": {{"up": [{}], "over": [{}], )"
                         R"("down": [{}]}}}})",
                         i ? ", " : "", i, Rect(x, y, 24, "#888888"), Rect(x, y, 24, "#aaaaaa"),
                         Rect(x, y, 24, "#444444"));
  }
  Write(folder / fmt::format("buttons-{}.json", factor), Document(Page(items)));

  // One story threaded through frames that hold the largest story; only its words grow.
  std::string words;
  for (int i = 0; i < 1500 * factor; ++i) {
    const int length = 2 + int(random.Between(0, 7));
    if (i) words += ' ';
    for (int c = 0; c < length; ++c) words += char('a' + int(random.Between(0, 25.99)));
  }
  spreads.clear();
  constexpr int kFrames = 24;
  for (int page = 0; page < kFrames; ++page) {
    const std::string next = page < kFrames - 1 ? fmt::format(R"(, "next": "frame{}")", page + 1) : "";
    const std::string paragraphs =
        page == 0 ? fmt::format(R"(, "paragraphs": [{{"runs": [{{"text": "{}"}}]}}])", words) : "";
    spreads += (page ? ", " : "") +
               Page(fmt::format(R"({{"type": "text", "id": "frame{}", "x": 36, "y": 36, "width": 540, )"
                                R"("height": 720{}{}}})",
                                page, next, paragraphs));
  }
  Write(folder / fmt::format("words-{}.json", factor), Document(spreads));
}

struct Run {
  bool ok = false;
  double seconds = 0;
  double peakMiB = 0;
};

// Runs the program with its output thrown away; the figures are those of the child alone.
Run RunProgram(const std::vector<std::string>& arguments) {
  // The child inherits a copy of what is still buffered for standard output; were it to flush that
  // copy, the table printed so far would reach a redirected output once more with every run.
  std::cout.flush();
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return {};
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, elapsed.count(), double(usage.ru_maxrss) / 1024};
}

// The median of `runs` runs of each command. The commands take turns, so that whatever else the
// machine does falls on all of them alike; a command that fails once has no figure.
std::vector<std::optional<Run>> Measure(const std::vector<std::vector<std::string>>& commands, int runs) {
  std::vector<std::vector<Run>> all(commands.size());
  std::vector<bool> failed(commands.size(), false);
  for (int i = 0; i < runs; ++i)
    for (std::size_t c = 0; c < commands.size(); ++c) {
      if (failed[c]) continue;
      Run run = RunProgram(commands[c]);
      if (!run.ok) failed[c] = true;
      all[c].push_back(run);
    }
  std::vector<std::optional<Run>> medians;
  for (std::size_t c = 0; c < commands.size(); ++c) {
    if (failed[c]) {
      medians.emplace_back();
      continue;
    }
    std::sort(all[c].begin(), all[c].end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    medians.emplace_back(all[c][all[c].size() / 2]);
  }
  return medians;
}

std::string Figure(const std::optional<Run>& run) {
  return run ? fmt::format("{:.3f} s, {:.0f} MiB", run->seconds, run->peakMiB) : "failed";
}

std::string Ratio(const std::optional<Run>& a, const std::optional<Run>& b) {
  return a && b ? fmt::format("{:.2f}", a->seconds / b->seconds) : "-";
}

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, pages = 40;
  fs::path keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--pages")
      pages = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--keep")
      keep = argv[i + 1];
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const std::string lumahost = (self.parent_path() / "lumahost").string();
  fs::path folder = keep;
  if (folder.empty()) {
    std::string pattern = (fs::temp_directory_path() / "lumapage-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    folder = pattern;
  }
  fs::create_directories(folder / "svg");

  const std::vector<fs::path> svgs = WriteStarPages(folder / "svg", pages, 500);
  fs::rename(folder / "svg" / "stars.json", folder / "stars.json");
  for (int factor : {1, 4}) WriteScaledDocuments(folder, factor);
  auto out = [&](const std::string& name) { return (folder / name).string(); };
  auto lumaExport = [&](const std::string& document, const std::string& output) {
    return std::vector<std::string>{lumahost, "export", out(document), "-o", out(output)};
  };

  std::cout << fmt::format("## {} pages of 500 filled, self-crossing curved paths\n\n", pages);
  std::cout << "| export | median time, peak memory | ratio to the SVG converter |\n|---|---|---|\n";
  std::vector<std::vector<std::string>> commands{lumaExport("stars.json", "stars.swf"),
                                                 lumaExport("stars.json", "stars.vxd")};
  const bool converter = OnPath("rsvg-convert");
  if (converter) {
    std::vector<std::string> command{"rsvg-convert", "-f", "pdf", "-o", out("stars.pdf")};
    for (const fs::path& file : svgs) command.push_back(file.string());
    commands.push_back(std::move(command));
  }
  const auto figures = Measure(commands, runs);
  const std::optional<Run> swf = figures[0], zdl = figures[1], svg = converter ? figures[2] : std::nullopt;
  std::cout << fmt::format("| rsvg-convert -f pdf | {} | 1 |\n", converter ? Figure(svg) : "not installed");
  std::cout << fmt::format("| SWF | {} | {} |\n| ZDL | {} | {} |\n\n", Figure(swf), Ratio(swf, svg),
                           Figure(zdl), Ratio(zdl, svg));

  std::cout
      << "## Four times as much\n\n| of | format | once | four times | ratio |\n|---|---|---|---|---|\n";
  for (const char* kind : {"pages", "animated", "buttons", "words"}) {
    for (const char* extension : {"swf", "vxd"}) {
      const auto pair =
          Measure({lumaExport(fmt::format("{}-1.json", kind), fmt::format("{}-1.{}", kind, extension)),
                   lumaExport(fmt::format("{}-4.json", kind), fmt::format("{}-4.{}", kind, extension))},
                  runs);
      std::cout << fmt::format("| {} | {} | {} | {} | {} |\n", kind,
                               extension == std::string("swf") ? "SWF" : "ZDL", Figure(pair[0]),
                               Figure(pair[1]), Ratio(pair[1], pair[0]));
    }
  }
  if (keep.empty()) fs::remove_all(folder, error);
  return 0;
}
