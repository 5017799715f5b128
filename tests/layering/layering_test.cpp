// The layers of the source tree, read from every #include: a lower folder
// never includes a higher one, so each layer builds and tests without those
// above it (docs/architecture.md draws the picture).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;    // relative to the source root
  std::string target;  // as written between the quotes or brackets
  // True for quotes, false for angle brackets; the two kinds fall under different rules.
  bool quoted = true;
};

// Collects the includes of the .h and .cpp files below a folder, at any depth. A folder that does
// not exist gives an empty list.
std::vector<Include> IncludesBelow(const fs::path& root, const std::string& folder) {
  // Group 1 is the opening quote or bracket, group 2 the path. The pattern is tied to the start of
  // the line, so an include behind // is not counted. Being static, it is compiled once.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<Include> found;
  if (!fs::exists(root / folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, kInclude))
        found.push_back({fs::relative(entry.path(), root).string(), m[2].str(), m[1].str() == "\""});
  }
  return found;
}

// The top folder of a quoted include ("player/render/x.h" -> "player"), and for
// player/ its sub-folder ("player/render").
std::string TopOf(const std::string& path) { return path.substr(0, path.find('/')); }
// Cuts at the second slash. With fewer slashes the search ends at npos and the whole path comes
// back, so "player/x.h" yields itself and is then reported as being on no floor.
std::string PlayerFloorOf(const std::string& path) {
  const size_t second = path.find('/', path.find('/') + 1);
  return path.substr(0, second);
}

// The floors inside player/, lowest first; folders on one floor do not include
// each other.
std::optional<int> PlayerFloor(const std::string& folder) {
  // The number decides, not the place in the table. Sound and app share floor 4, so neither may
  // include the other.
  static const std::pair<const char*, int> kFloors[] = {
      {"player/device", 0}, {"player/audio", 0}, {"player/document", 1}, {"player/render", 2},
      {"player/show", 3},   {"player/sound", 4}, {"player/app", 4},
  };
  for (const auto& [name, floor] : kFloors)
    if (folder == name) return floor;
  // An unlisted folder has no floor, and the caller reports that as a violation. A new folder
  // under player/ therefore needs an entry above.
  return std::nullopt;
}

// Why `include` breaks the layers, or nothing when it keeps them.
std::optional<std::string> Violation(const Include& include) {
  // Both sides are compared by their first folder, so the rules work on quoted paths written from
  // the source root. A bare file name matches no folder and passes.
  const std::string from = TopOf(include.file), to = TopOf(include.target);
  if (!include.quoted) {
    // rfind with position 0 is a prefix test, so "SDL.h" and "SDL_video.h" both match.
    const bool windowOrGl = include.target.rfind("SDL", 0) == 0 || include.target.rfind("epoxy/", 0) == 0;
    if (windowOrGl && from != "platform") return "SDL and OpenGL stay behind platform/";
    return std::nullopt;
  }
  // Tells whether the target's top folder is one of those listed as lying above.
  const auto forbids = [&](std::initializer_list<const char*> upper) -> bool {
    for (const char* u : upper)
      if (to == u) return true;
    return false;
  };
  if ((from == "core" || from == "geom2d") &&
      forbids({"platform", "player", "fx", "particles", "scene", "app"}))
    return from + "/ stands below " + to + "/";
  // Separate from the rule above because geom2d/ shares that list but may include itself.
  if (from == "core" && to == "geom2d") return "core/ stands below geom2d/";
  if (from == "platform" && forbids({"player", "fx", "particles", "scene", "app"}))
    return "platform/ stands below " + to + "/";
  if (from == "player" && forbids({"fx", "particles", "scene", "app"}))
    return "nothing under player/ names a family or the composition root";
  // The three families may include one another; only app/ is closed to them.
  if ((from == "fx" || from == "particles" || from == "scene") && to == "app")
    return "families never include the composition root";
  if (from == "player" && to == "player") {
    const std::string a = PlayerFloorOf(include.file), b = PlayerFloorOf(include.target);
    const auto fa = PlayerFloor(a), fb = PlayerFloor(b);
    if (!fa) return a + " is on no floor of player/";
    if (!fb) return b + " is on no floor of player/";
    // Files in one folder may include each other freely. Between folders the target must stand
    // strictly lower: show (3) may use render (2), but app (4) may not use sound (4).
    if (a != b && *fb >= *fa) return b + " stands on the same floor as " + a + " or above it";
  }
  return std::nullopt;
}

TEST(Layering, NoIncludeRunsUpward) {
  const fs::path root = ZOR_SOURCE_DIR;
  // Violations are gathered first and reported together, so one run shows the whole list.
  std::vector<std::string> broken;
  // app/ stands on top, so its quoted includes meet no rule here, but the bracket rule for SDL and
  // OpenGL still applies to it.
  for (const char* folder : {"core", "geom2d", "platform", "player", "fx", "particles", "scene", "app"})
    for (const Include& include : IncludesBelow(root, folder))
      if (const auto why = Violation(include)) broken.push_back(include.file + " includes " + include.target + ": " + *why);
  EXPECT_TRUE(broken.empty()) << [&] {
    std::string all;
    for (const std::string& line : broken) all += line + "\n";
    return all;
  }();
}

// The rules themselves, so that a reader of a violation can trust them.
TEST(Layering, TheRulesForbidWhatTheLayerPictureForbids) {
  // The paths are plain text for Violation, which opens no files, so they need not exist on disk.
  struct Case {
    const char* file;
    const char* target;
    bool allowed;
    // Defaults to a quoted include; the rows with a fourth value test angle brackets.
    bool quoted = true;
  } const cases[] = {
      {"core/io/archive.cpp", "core/io/archive.h", true},
      {"core/io/archive.cpp", "platform/device/device.h", false},
      {"geom2d/curve.cpp", "player/show/scene_object.h", false},
      {"geom2d/curve.cpp", "core/math/matrix.h", true},
      {"platform/effects/effect.cpp", "player/render/render_effect.h", false},
      {"player/render/blur.cpp", "fx/water.h", false},
      {"player/show/slide_show.cpp", "player/sound/sound_classes.h", false},
      {"player/show/slide_show.cpp", "player/render/render_context.h", true},
      {"player/render/camera.cpp", "player/document/doc_res_manager.h", true},
      {"player/document/doc_res_manager.cpp", "player/render/render_context.h", false},
      {"player/device/render_targets.cpp", "player/document/losable.h", false},
      {"player/app/player_app.cpp", "player/sound/wav_sound.h", false},
      {"player/sound/wav_sound.cpp", "player/app/player_app.h", false},
      {"player/sound/wav_sound.cpp", "player/audio/sound_levels.h", true},
      {"fx/water.cpp", "player/render/slide_renderer.h", true},
      {"scene/texts.cpp", "app/composition/register_all_classes.h", false},
      {"app/composition/register_all_classes.cpp", "scene/texts.h", true},
      {"player/app/player_main.cpp", "SDL.h", false, false},
      {"fx/water.cpp", "epoxy/gl.h", false, false},
      {"platform/window/window.cpp", "SDL.h", true, false},
      {"player/app/player_main.cpp", "vector", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!Violation({c.file, c.target, c.quoted}).has_value(), c.allowed) << c.file << " -> " << c.target;
}

}  // namespace
