#pragma once
// The HTML engine's side of a page: what litehtml asks of its host while it
// parses, lays out and draws. Fonts map to platform fonts and measure with the
// deterministic text metrics; pictures and linked sheets come from what the
// document was given; drawing calls go to the canvas of the drawing pass. Only HtmlDocument uses it.
#include <litehtml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/HtmlCanvas.h"

namespace platform {

class HtmlDocumentContainer : public litehtml::document_container {
 public:
  explicit HtmlDocumentContainer(std::string baseUrl);

  // What the page wanted and was given.
  std::string baseUrl;
  std::string title;
  std::set<std::string> wantedImages;
  std::set<std::string> wantedStyleSheets;
  std::map<std::string, std::shared_ptr<const Image>> images;
  std::map<std::string, std::string> styleSheets;
  // The resolved address of the last link clicked through the engine.
  std::string clickedLink;
  // The canvas of the drawing pass under way, else null.
  HtmlCanvas* drawing = nullptr;
  // The layout viewport, for media queries and the client rectangle.
  int viewportWidth = 320;
  int viewportHeight = 568;

  // An address of the page resolved against its base (custom schemes and
  // absolute addresses as written).
  std::string resolve(const std::string& href, const std::string& base = {}) const;
  const HtmlFont& fontFor(litehtml::uint_ptr handle) const;

  // litehtml::document_container
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* base_url) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
  // Words end where a line may end (lineBreakOpportunities), so
  // the page wraps as labels do; each white-space character is a space.
  void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                  const std::function<void(const litehtml::tchar_t*)>& on_space) override;

 private:
  // The picture for a resolved address, or null.
  const Image* imageFor(const std::string& address) const;
  std::vector<HtmlFont> fonts_;
  // Addresses resolved so far, by (reference, base): the engine asks a
  // picture's size each time it lays the picture out, many times a page.
  mutable std::map<std::pair<std::string, std::string>, std::string> resolved_;
};

}  // namespace platform
