#include "portal/PictureSubjects.h"

#include <algorithm>

#include "portal/DemoCatalogue.h"
#include "portal/PortalText.h"

namespace vorn::portal {

PictureSubject pictureSubjectOf(const DemoCatalogue& c, const std::string& seed) {
  PictureSubject subject;
  auto digitsAfter = [&](std::size_t at) {
    std::size_t end = at;
    while (end < seed.size() && seed[end] >= '0' && seed[end] <= '9') ++end;
    return seed.substr(at, end - at);
  };
  auto startsWith = [&](const char* prefix) { return seed.rfind(prefix, 0) == 0; };
  auto paint = [&](const DemoColour& colour) {
    subject.red = colour.red;
    subject.green = colour.green;
    subject.blue = colour.blue;
    subject.hasColour = true;
  };
  // An advert's badge: "news-advert-badge", in the red of the winter fair.
  if (seed.size() > 6 && seed.compare(seed.size() - 6, 6, "-badge") == 0) {
    subject.kind = PictureSubject::Kind::Badge;
    paint({"", 214, 48, 49});
    return subject;
  }
  // A series or one of its colours or models: "series-1742", "s1742-c3", "s1742-30006".
  std::string seriesId = startsWith("series-") ? digitsAfter(7) : startsWith("s") ? digitsAfter(1) : "";
  if (const DemoSeries* series = seriesId.empty() ? nullptr : c.series(seriesId)) {
    subject.kind = PictureSubject::Kind::Car;
    subject.caption = series->name;
    auto colours = c.colours(*series);
    std::size_t colour = 0;
    if (auto at = seed.find("-c"); at != std::string::npos) {
      colour = static_cast<std::size_t>(std::max<long long>(0, wholeNumber(digitsAfter(at + 2))));
    }
    if (!colours.empty()) paint(colours[colour % colours.size()]);
    if (auto model = c.model(digitsAfter(seriesId.size() + 2))) subject.caption = series->name + " " + model->first.engine;
    return subject;
  }
  if (startsWith("brand-")) {
    subject.kind = PictureSubject::Kind::Logo;
    if (const DemoBrand* brand = c.brand(digitsAfter(6))) {
      paint(brand->colour);
      subject.caption = brand->name;
    } else {
      subject.caption = "热";
      paint({"", 220, 60, 50});
    }
    return subject;
  }
  // A gallery picture of a car the catalogue does not hold (a hand-written series' model).
  if (startsWith("gallery-")) {
    subject.kind = PictureSubject::Kind::Car;
    return subject;
  }
  if (startsWith("member-") || startsWith("avatar-") || startsWith("head-")) {
    subject.kind = PictureSubject::Kind::Head;
    std::string uid = digitsAfter(seed.find_first_of("0123456789") == std::string::npos ? seed.size() : seed.find_first_of("0123456789"));
    if (const DemoMember* member = c.member(uid)) subject.caption = member->name;
    // One face a member, whichever of their head's addresses shows it.
    if (!uid.empty()) subject.drawnFrom = "member-" + uid;
    return subject;
  }
  // Articles, threads and everything else: a scene, with the title it illustrates.
  subject.kind = PictureSubject::Kind::Scene;
  if (startsWith("news-") || startsWith("article-")) {
    std::string id = digitsAfter(seed.find('-') + 1);
    if (auto article = c.article(id)) {
      subject.caption = article->title;
      if (const DemoSeries* series = c.series(article->seriesId)) {
        auto colours = c.colours(*series);
        if (!colours.empty()) paint(colours.front());
      }
    }
  } else if (startsWith("thread-")) {
    std::string id = digitsAfter(7);
    if (auto thread = c.thread(id.size() > 2 ? id : "")) subject.caption = thread->title;
    else if (id.size() > 2) {
      // A floor's picture: the floor id is the thread id and a floor number.
      for (std::size_t cut = 2; cut <= 3 && cut < id.size(); ++cut) {
        if (auto owner = c.thread(id.substr(0, id.size() - cut))) {
          subject.caption = owner->title;
          break;
        }
      }
    }
  }
  return subject;
}

}  // namespace vorn::portal
