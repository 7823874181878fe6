#pragma once
// What the portal's generated pictures show: the subject a picture's seed
// (its name in the picture's address) stands for in the catalogue, so that a
// series' picture shows that car in its colour with its name, a brand's its
// logo, a member's their head, an article's or a thread's a scene with its
// title.
#include <string>

#include "portal/pictures/PictureGenerator.h"

namespace vorn::portal {

class DemoCatalogue;

// What a picture of that seed shows ("series-1742", "brand-33", "news-3100001",
// "member-60001"...): the subject's colour and name.
PictureSubject pictureSubjectOf(const DemoCatalogue& catalogue, const std::string& seed);

}  // namespace vorn::portal
