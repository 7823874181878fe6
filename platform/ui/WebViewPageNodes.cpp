/*
 * Gives scripts and checks a readable copy of each drawn web page. Starting from the application's
 * windows, the walk goes down the view tree to the document views, and each of those builds one
 * child node per text, link and drawn form control. Nodes are built when a reading is asked for,
 * kept while the same document stays set, and dropped when it changes.
 */
#include "platform/ui/WebViewPageNodes.h"

#include "platform/ui/Application.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

void readPagesIn(const std::shared_ptr<View>& view) {
  // A hidden or almost clear view ends the walk for its whole subtree, so pages below it are not
  // read.
  if (view->isHidden() || view->alpha() < 0.01) return;
  if (auto page = std::dynamic_pointer_cast<WebDocumentView>(view)) {
    page->readPage();
    return;  // what lies inside it is its own nodes
  }
  const auto subviews = view->subviews();
  for (const auto& subview : subviews) readPagesIn(subview);
}

}  // namespace

WebPageNode::WebPageNode(Kind kind, std::string text, const Rect& frame)
    : View(frame), kind_(kind), text_(std::move(text)) {
  setUserInteractionEnabled(false);
  setBackgroundColor(Color::clear());
}

std::string WebPageNode::className() const {
  switch (kind_) {
    case Kind::Link: return "WebPageLink";
    case Kind::Field: return "WebPageField";
    case Kind::Text: break;
  }
  return "WebPageText";
}

std::string WebPageNode::automationText() const {
  if (kind_ != Kind::Field) return text_;
  // Typed text lives in the web view, not in the node, so the nearest web view above is asked by
  // field index. When it has none, the markup's text is used.
  for (auto view = superview(); view; view = view->superview()) {
    auto web = std::dynamic_pointer_cast<WebView>(view);
    if (!web) continue;
    if (const std::string* typed = web->typedText(fieldIndex_)) return *typed;
    break;
  }
  return text_;
}

void WebDocumentView::setDocument(std::shared_ptr<HtmlDocument> document) {
  if (document != document_) dropNodes();
  document_ = std::move(document);
  setNeedsDisplay();
}

void WebDocumentView::dropNodes() {
  // Nodes are held weakly here, so one that is already gone is skipped.
  for (const auto& weak : nodes_)
    if (auto node = weak.lock()) node->removeFromSuperview();
  nodes_.clear();
  read_ = nullptr;
}

void WebDocumentView::readPage() {
  if (!document_) {
    dropNodes();
    return;
  }
  // Comparing addresses is enough because setDocument clears read_ whenever the document changes,
  // even if a new one reuses the old address.
  if (read_ == document_.get()) return;
  dropNodes();
  read_ = document_.get();
  auto add = [this](std::shared_ptr<WebPageNode> node) {
    nodes_.push_back(node);
    addSubview(node);
  };
  for (auto& text : document_->readTexts()) {
    const auto kind = text.link.empty() ? WebPageNode::Kind::Text : WebPageNode::Kind::Link;
    auto node = std::make_shared<WebPageNode>(kind, std::move(text.text), text.frame);
    node->setLook(text.color, text.font);
    node->setLink(std::move(text.link));
    add(std::move(node));
  }
  for (auto& control : document_->controls()) {
    // A control with no area gets no node. The others keep their own index, so node indexes may
    // have gaps.
    if (control.frame.isEmpty()) continue;
    auto node = std::make_shared<WebPageNode>(WebPageNode::Kind::Field, std::move(control.shownText), control.frame);
    node->setField(std::move(control.name), control.tag == "input" ? control.type : control.tag, control.index);
    add(std::move(node));
  }
}

void WebDocumentView::readPagesOnScreen() {
  for (const auto& window : Application::sharedApplication().windows())
    readPagesIn(window);
}

}  // namespace platform
