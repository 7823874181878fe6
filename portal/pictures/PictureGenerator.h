#pragma once
// Pictures made on the fly, so fixtures can point at pictures that load:
// /pic/<W>x<H>/<seed>.jpg and .png give a real JPEG or PNG of that size that
// shows what it stands for, drawn with Cairo: a car seen from the side in its
// colour with its name, a brand's round lettermark, a scene with a caption for
// an article or a thread, a head for a member. The portal's catalogue says
// what a seed stands for; an unknown seed gives a scene whose colours follow
// from the seed. The same request always gives the same bytes.
#include <optional>
#include <string>

namespace vorn::portal {

// What a picture shows; the portal's catalogue says it for the seeds it knows.
// A badge is a small car seen from above, nose to the right, on a clear ground
// (clear in a PNG): what an advert badge over a page shows.
struct PictureSubject {
  enum class Kind { Scene, Car, Logo, Head, Badge };
  Kind kind = Kind::Scene;
  int red = 0, green = 0, blue = 0;
  bool hasColour = false;  // else a colour that follows from the seed
  std::string caption;     // the name drawn on it, "" for none
  // What its drawing follows from instead of the seed ("": the seed), so
  // that pictures of one thing at several addresses show it alike: one
  // member's head, whatever its address's size or name.
  std::string drawnFrom;
};

struct PictureRequest {
  int width = 0;
  int height = 0;
  std::string seed;
  bool png = false;  // else JPEG
  PictureSubject subject;
};

inline constexpr char kPicturePathPrefix[] = "/pic/";
inline constexpr int kMaxPictureSide = 2000;

class PictureGenerator {
 public:
  // Whether `path` names a picture at all (starts with the prefix).
  static bool isPicturePath(const std::string& path);
  // Parses "/pic/320x160/abc.jpg"; nullopt for a malformed name or a side
  // outside 1..kMaxPictureSide.
  static std::optional<PictureRequest> parse(const std::string& path);

  static std::string jpeg(int width, int height, const std::string& seed);
  static std::string png(int width, int height, const std::string& seed);
  static std::string make(const PictureRequest& request);
  static const char* contentType(const PictureRequest& request);

  // Makes a picture of each kind once and lets it go: a process's first
  // caption loads the fonts (some 30 ms of a core), which the first screen of
  // pictures would otherwise wait for. The portal program calls it as it
  // starts, on a thread of its own.
  static void prepare();
};

}  // namespace vorn::portal
