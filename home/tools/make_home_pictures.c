/* Draws the home screen's pictures (our own artwork) into resources/images:
 * the title bar's logo, settings, search and head pictures, the unread mark,
 * the menu bands by day and by night ("B_" before the name), the marks of the
 * event and news bands, the voice and add buttons, the dotted line between the
 * shortcut tiles and the page's bottom logo. Run from the repository root:
 *   cc home/tools/make_home_pictures.c $(pkg-config --cflags --libs pangocairo) -lm -o /tmp/mkhome
 *   /tmp/mkhome resources/images
 */
#include "picture_kit.h"

/* The band icons, drawn in white inside a 30-point circle. */
static void icon(cairo_t *cr, int kind, double cx, double cy) {
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  rgb(cr, 255, 255, 255);
  switch (kind) {
    case 0: /* news: a page with lines */
      cairo_rectangle(cr, cx - 7, cy - 8, 14, 16); cairo_stroke(cr);
      for (int i = 0; i < 3; ++i) { cairo_move_to(cr, cx - 4, cy - 4 + 4 * i); cairo_line_to(cr, cx + 4, cy - 4 + 4 * i); }
      cairo_stroke(cr); break;
    case 1: /* search: a lens */
      cairo_arc(cr, cx - 2, cy - 2, 6, 0, 2 * M_PI); cairo_stroke(cr);
      cairo_move_to(cr, cx + 3, cy + 3); cairo_line_to(cr, cx + 8, cy + 8); cairo_stroke(cr); break;
    case 2: /* cars: a car body with wheels */
      rounded(cr, cx - 9, cy - 3, 18, 7, 2); cairo_stroke(cr);
      cairo_move_to(cr, cx - 5, cy - 3); cairo_line_to(cr, cx - 3, cy - 7); cairo_line_to(cr, cx + 3, cy - 7);
      cairo_line_to(cr, cx + 5, cy - 3); cairo_stroke(cr);
      cairo_arc(cr, cx - 5, cy + 5, 2, 0, 2 * M_PI); cairo_fill(cr);
      cairo_arc(cr, cx + 5, cy + 5, 2, 0, 2 * M_PI); cairo_fill(cr); break;
    case 3: /* forum: two speech bubbles */
      rounded(cr, cx - 9, cy - 8, 13, 9, 3); cairo_stroke(cr);
      rounded(cr, cx - 3, cy - 1, 12, 9, 3); cairo_stroke(cr); break;
    case 4: /* events: a flag */
      cairo_move_to(cr, cx - 6, cy + 9); cairo_line_to(cr, cx - 6, cy - 8); cairo_stroke(cr);
      cairo_move_to(cr, cx - 6, cy - 8); cairo_line_to(cr, cx + 7, cy - 5); cairo_line_to(cr, cx - 6, cy); cairo_close_path(cr);
      cairo_fill(cr); break;
  }
}

static void band(const char *name, int kind, const char *title, const char *line, int night) {
  static const int colours[5][3] = {{53, 160, 217}, {86, 181, 113}, {236, 128, 58}, {145, 105, 201}, {226, 83, 92}};
  cairo_t *cr;
  cairo_surface_t *s = begin(320, 51, &cr);
  if (night) rgb(cr, 44, 45, 50); else rgb(cr, 250, 250, 250);
  cairo_paint(cr);
  if (night) rgb(cr, 30, 31, 35); else rgb(cr, 220, 220, 220);
  cairo_rectangle(cr, 0, 50, 320, 1);
  cairo_fill(cr);
  const int *c = colours[kind];
  rgb(cr, night ? c[0] * 3 / 4 : c[0], night ? c[1] * 3 / 4 : c[1], night ? c[2] * 3 / 4 : c[2]);
  cairo_arc(cr, 30, 25.5, 15, 0, 2 * M_PI);
  cairo_fill(cr);
  icon(cr, kind, 30, 25.5);
  if (night) rgb(cr, 190, 198, 208); else rgb(cr, 60, 60, 60);
  text_at(cr, title, 16, 56, 19, 1, 0);
  if (night) rgb(cr, 110, 119, 130); else rgb(cr, 160, 160, 160);
  text_at(cr, line, 10, 56, 36, 1, 0);
  end(s, cr, name);
}

static void badge(const char *name, double w, double h, int r, int g, int b, const char *label, double size) {
  cairo_t *cr;
  cairo_surface_t *s = begin(w, h, &cr);
  rounded(cr, 0, 0, w, h, h / 2);
  rgb(cr, r, g, b);
  cairo_fill(cr);
  if (label) {
    rgb(cr, 255, 255, 255);
    text_at(cr, label, size, w / 2, h / 2, 0, 1);
  }
  end(s, cr, name);
}

int main(int argc, char **argv) {
  dir = argc > 1 ? argv[1] : "resources/images";
  cairo_t *cr;
  cairo_surface_t *s;

  s = begin(82, 51, &cr);
  rgb(cr, 255, 255, 255);
  text_at(cr, "沃恩汽车", 17, 41, 25.5, 0, 1);
  end(s, cr, "Index_Title_Logo");

  s = begin(50, 51, &cr); /* settings: a gear */
  rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    cairo_move_to(cr, 25 + 7 * cos(a), 25.5 + 7 * sin(a));
    cairo_line_to(cr, 25 + 11 * cos(a), 25.5 + 11 * sin(a));
  }
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_arc(cr, 25, 25.5, 6.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  end(s, cr, "Index_Btn_Setting");

  s = begin(50, 51, &cr);
  icon(cr, 1, 25, 25.5);
  end(s, cr, "Index_Btn_Search");

  s = begin(32, 32, &cr); /* the head picture of nobody in particular */
  rgb(cr, 214, 232, 244);
  cairo_arc(cr, 16, 16, 16, 0, 2 * M_PI);
  cairo_fill(cr);
  rgb(cr, 255, 255, 255);
  cairo_arc(cr, 16, 12.5, 6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 16, 31, 11, M_PI, 2 * M_PI);
  cairo_fill(cr);
  end(s, cr, "Index_Head02");

  s = begin(24, 18.5, &cr); /* the unread mark: an envelope */
  rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 1.5);
  cairo_rectangle(cr, 2, 3, 18, 13);
  cairo_stroke(cr);
  cairo_move_to(cr, 2, 3); cairo_line_to(cr, 11, 10); cairo_line_to(cr, 20, 3);
  cairo_stroke(cr);
  end(s, cr, "Index_NEW");

  s = begin(126, 11, &cr);
  rgb(cr, 170, 170, 170);
  text_at(cr, "沃恩汽车 · 看车选车聊车", 8, 63, 5.5, 0, 0);
  end(s, cr, "Index_Logo");
  s = begin(126, 11, &cr);
  rgb(cr, 90, 96, 106);
  text_at(cr, "沃恩汽车 · 看车选车聊车", 8, 63, 5.5, 0, 0);
  end(s, cr, "B_Index_Logo");

  const char *names[5] = {"News", "Search", "Car", "Forum", "Activity"};
  const char *titles[5] = {"资讯", "搜车", "车型", "论坛", "活动"};
  const char *lines[5] = {"新车 · 导购 · 评测 · 行情", "按车系名称找车", "品牌 · 车系 · 对比", "车友交流 · 精华", "活动 · 每日签到"};
  for (int i = 0; i < 5; ++i) {
    char name[64];
    snprintf(name, sizeof name, "Index_MenuBar_%s", names[i]);
    band(name, i, titles[i], lines[i], 0);
    snprintf(name, sizeof name, "B_Index_MenuBar_%s", names[i]);
    band(name, i, titles[i], lines[i], 1);
  }

  badge("Index_Icon_New02", 35, 22, 226, 83, 92, "NEW", 9);
  badge("Index_Icon_Notsign", 60, 22, 236, 128, 58, "未签到", 10);
  badge("Index_Icon_Notsign02", 60, 22, 86, 181, 113, "已签到", 10);
  badge("Index_Icon_Numbeer", 30, 22, 226, 83, 92, NULL, 0);
  badge("Index_Point_Forum", 6, 6, 226, 83, 92, NULL, 0);

  s = begin(69, 51, &cr); /* voice: a microphone */
  rgb(cr, 86, 181, 113);
  rounded(cr, 30, 13, 9, 16, 4.5);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_arc(cr, 34.5, 24, 8, 0, M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 34.5, 32); cairo_line_to(cr, 34.5, 37);
  cairo_stroke(cr);
  end(s, cr, "Index_Btn_Voice");

  s = begin(69, 51, &cr); /* add: a plus in a dashed square */
  rgb(cr, 180, 180, 180);
  cairo_set_line_width(cr, 1);
  double dash[] = {3, 2};
  cairo_set_dash(cr, dash, 2, 0);
  rounded(cr, 19.5, 10.5, 30, 30, 4);
  cairo_stroke(cr);
  cairo_set_dash(cr, NULL, 0, 0);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 34.5, 18); cairo_line_to(cr, 34.5, 33);
  cairo_move_to(cr, 27, 25.5); cairo_line_to(cr, 42, 25.5);
  cairo_stroke(cr);
  end(s, cr, "Index_Btn_Add");

  s = begin(1, 23, &cr);
  rgb(cr, 200, 200, 200);
  for (int y = 0; y < 23; y += 3) {
    cairo_rectangle(cr, 0, y, 1, 1.5);
  }
  cairo_fill(cr);
  end(s, cr, "Index_DottedLine");
  return 0;
}
