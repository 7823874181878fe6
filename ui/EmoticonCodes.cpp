/*
 * Ties the platform's EmojiLabel to the forum in use: the host is worked out at once from the
 * portal's forum address, while the picture table is handed over as a function to call later.
 */
#include "ui/EmoticonCodes.h"

#include "net/PortalHosts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/ui/EmojiLabel.h"
#include "ui/ExpressionTable.h"

namespace vorn {

std::string forumHostName() {
  const auto url = platform::parseUrl(PortalHosts::baseUrl(PortalHost::Forum));
  // An address that does not parse gives an empty host, not an error.
  return url ? url->hostAndPort() : std::string();
}

std::map<std::string, std::string> loadEmoticonPictures() {
  std::map<std::string, std::string> pictures;
  const auto path = platform::Bundle::mainBundle().pathForResource(kExpressionPicturesFile);
  if (!path) return pictures;
  const auto table = platform::readPlistFile(*path);
  if (!table || !table->is_object()) return pictures;
  for (auto it = table->begin(); it != table->end(); ++it) {
    const std::string picture = platform::plainTextOf(it.value());
    // Entries that yield no text are left out, so the table never holds an empty picture name.
    if (!picture.empty()) pictures[it.key()] = picture;
  }
  return pictures;
}

void installEmoticonPattern() {
  platform::EmojiLabel::setForumHost(forumHostName());
  // Passes the loader itself; no file is read here.
  platform::EmojiLabel::setEmoticonPictureSource(loadEmoticonPictures);
}

const platform::Regex& emoticonPattern() { return platform::EmojiLabel::emoticonPattern(); }

}  // namespace vorn
