/*
 * Holds one listener and an ordered list of panels in a single state made on first use. Reports go
 * straight to the listener, while taps search the list from its end, where the newest panel
 * stands.
 */
#include "platform/ui/SystemNotice.h"

#include <algorithm>

namespace platform {

namespace {
struct NoticeState {
  SystemNoticeListener listener;
  std::vector<std::shared_ptr<SystemNoticePanel>> panels;
};
NoticeState& noticeState() {
  static NoticeState s;
  return s;
}
}  // namespace

void setSystemNoticeListener(SystemNoticeListener listener) { noticeState().listener = std::move(listener); }

void reportSystemNotice(const SystemNotice& notice) {
  auto listener = noticeState().listener;  // a listener may replace itself
  if (listener) listener(notice);
}

std::vector<std::shared_ptr<SystemNoticePanel>> visibleSystemNoticePanels() { return noticeState().panels; }

void registerSystemNoticePanel(const std::shared_ptr<SystemNoticePanel>& panel) {
  if (!panel) return;
  // Registering a panel again moves it to the end instead of listing it twice.
  unregisterSystemNoticePanel(panel.get());
  noticeState().panels.push_back(panel);
}

void unregisterSystemNoticePanel(const SystemNoticePanel* panel) {
  auto& panels = noticeState().panels;
  panels.erase(std::remove_if(panels.begin(), panels.end(), [&](const auto& p) { return p.get() == panel; }),
               panels.end());
}

bool tapSystemNoticeButton(const std::string& title) {
  // Works on a copy, since a tapped panel may unregister itself and change the list during the
  // loop.
  auto panels = noticeState().panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    if ((*it)->tapButtonWithTitle(title)) return true;
  }
  return false;
}

void resetSystemNotices() {
  noticeState().listener = nullptr;
  noticeState().panels.clear();
}

}  // namespace platform
