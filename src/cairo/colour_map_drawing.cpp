/*
 * Draws one map picture with cairo and returns it as the bytes of a PDF, SVG or PNG. drawPicture
 * lays out the page, then paints from the bottom up: class colours, contour lines, line labels,
 * point symbols, point labels and last the frame, legend and texts, so a later layer covers an
 * earlier one. The class colours go straight into the pixels of a PNG but into one embedded image
 * for PDF and SVG. Lines, symbols and labels all get their page positions from pageOf, which keeps
 * them in register. The helpers share one cairo context, whose colour, line width and path carry
 * over from call to call.
 */
#include "cairo/colour_map_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cairo/cairo_document.h"
#include "cairo/shown_text.h"

namespace kartovan {

namespace {

constexpr double kPointsPerInch = 72.0;
// In page points, like the other sizes here. drawPoints and placePictureLabels both use it, so a
// new radius also moves the labels.
constexpr double kPointRadius = 1.7;
constexpr double kPointLabelSize = 6.5;
constexpr double kLineWidth = 0.5, kIndexLineWidth = 1.1;

// Takes a colour packed as 0xRRGGBB and gives cairo its fractions: 0xFF8000 becomes 1.0, 0.502 and
// 0.
void useColour(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void useFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kPictureFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// A class number past the palette's end means undefined: with 5 colours, cells 0 to 4 are coloured
// and 5 to 255 get undefinedColour.
std::uint32_t paletteColour(const PictureContent& content, std::uint8_t cell) {
  return cell < content.palette.size() ? content.palette[cell] : content.undefinedColour;
}

// The map's pixels of a PNG written from the raster by nearest neighbour:
// each pixel takes the cell under its centre.
void writeCellPixels(cairo_surface_t* surface, const Box& map, double scale, const PictureContent& content) {
  const ClassRaster& cells = content.cells;
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
  // otherwise pending drawing or cached copies could disagree with the memory.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int surfaceWidth = cairo_image_surface_get_width(surface), surfaceHeight = cairo_image_surface_get_height(surface);
  // `scale` is pixels per point: at 300 dpi it is 4.1667, so a left edge at 36 points falls on
  // pixel 150.
  const int left = static_cast<int>(std::lround(map.left * scale)), top = static_cast<int>(std::lround(map.top * scale));
  // Left and width are rounded separately and may together pass the edge: 10.5 and 20.5 round to
  // 11 and 21, which end at 32 on a surface 31 wide. Only the far edges are clamped, so the map
  // must not start at a negative position.
  const int width = std::min(static_cast<int>(std::lround(map.width * scale)), surfaceWidth - left);
  const int height = std::min(static_cast<int>(std::lround(map.height * scale)), surfaceHeight - top);
  if (width <= 0 || height <= 0 || cells.width <= 0 || cells.height <= 0) return;
  // The cell column of each pixel column is worked out once and reused for every row. With 3 cells
  // over 10 pixels, pixel 3 has its centre at 3.5 * 3 / 10 = 1.05 and takes cell 1.
  std::vector<int> columnOf(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    columnOf[static_cast<std::size_t>(x)] = std::min(cells.width - 1, static_cast<int>((x + 0.5) * cells.width / width));
  }
  // One entry for each value a byte can have, so the inner loop needs no bounds check. Entry 255
  // keeps the undefined colour however long the palette is.
  std::vector<std::uint32_t> colours(256, content.undefinedColour);
  for (std::size_t k = 0; k < content.palette.size() && k < 255; ++k) colours[k] = content.palette[k];
  for (int y = 0; y < height; ++y) {
    const int row = std::min(cells.height - 1, static_cast<int>((y + 0.5) * cells.height / height));
    const std::uint8_t* source = cells.classes.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(cells.width);
    // The stride counts bytes, so the row is found on the byte pointer before the cast; `left` is
    // then added in whole pixels.
    auto* pixel = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(top + y) * stride) + left;
    // The top byte is set to make the pixel opaque where the surface has an alpha channel.
    for (int x = 0; x < width; ++x) pixel[x] = 0xFF000000u | colours[source[columnOf[static_cast<std::size_t>(x)]]];
  }
  cairo_surface_mark_dirty(surface);
}

// PDF and SVG: the raster as one image, scaled to the frame without
// smoothing. Viewers may smooth it all the same, so each cell takes a block
// of `blocks` x `blocks` of its pixels (as many as the map's pixels at the
// dpi allow, up to 16), which keeps any smoothing to the cells' edges.
void paintCellImage(cairo_t* cr, const Box& map, const PictureContent& content, double pixelsPerPoint) {
  const ClassRaster& cells = content.cells;
  if (cells.width <= 0 || cells.height <= 0) return;
  // The tighter direction decides. A map 468 points wide at 300 dpi has 1950 pixels; over 200
  // cells that is 9.75, cut to 9. A raster finer than the pixels still gets 1.
  const int blocks = std::clamp(static_cast<int>(std::min(map.width * pixelsPerPoint / cells.width,
                                                          map.height * pixelsPerPoint / cells.height)),
                                1, 16);
  // RGB24 ignores the top byte of a pixel, so palette colours can be stored without adding an
  // alpha value.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cells.width * blocks, cells.height * blocks);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < cells.height * blocks; ++y) {
    auto* pixel = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < cells.width * blocks; ++x) pixel[x] = paletteColour(content, cells.at(x / blocks, y / blocks));
  }
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  cairo_rectangle(cr, map.left, map.top, map.width, map.height);
  cairo_clip(cr);
  cairo_translate(cr, map.left, map.top);
  // Shrinks or stretches the image so that its pixel grid exactly fills the map's frame, whose
  // corner the translation has made the origin.
  cairo_scale(cr, map.width / (cells.width * blocks), map.height / (cells.height * blocks));
  cairo_set_source_surface(cr, image, 0, 0);
  // The filter belongs to the source pattern, so it can be set only after cairo_set_source_surface
  // has made that pattern.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  // Gives up this function's reference only; cairo holds its own for as long as it needs the
  // pixels.
  cairo_surface_destroy(image);
}

// Cairo's SVG keeps no filter with an image, and viewers smooth one scaled
// up: the cells' image (the picture's only one) is marked to be drawn with
// its pixels as they are.
void keepCellsSharp(std::string& svg) {
  constexpr std::string_view kImage = "<image ";
  const std::size_t at = svg.find(kImage);
  if (at == std::string::npos) return;
  // Two values because a viewer drops a declaration it does not know: one that knows `pixelated`
  // uses it as the later, others keep optimizeSpeed. The closing space parts the style from the
  // attribute that follows.
  svg.insert(at + kImage.size(), "style=\"image-rendering:optimizeSpeed;image-rendering:pixelated\" ");
}

// Sets no colour: the text takes the context's current one, which drawFurniture has made black.
void drawText(cairo_t* cr, const PlacedText& text) {
  useFont(cr, text.size, text.bold);
  cairo_move_to(cr, text.box.left, text.baseline);
  cairo_show_text(cr, text.text.c_str());
}

// Text with a white rim, legible on any class colour, from the current
// point; the letters stay text in PDF and SVG.
void drawHaloText(cairo_t* cr, const std::string& text, double size) {
  useFont(cr, size, false);
  double x = 0, y = 0;
  // The caller must have set the current point. It is saved because the text path moves it and the
  // stroke clears it, while the letters must start where the rim did.
  cairo_get_current_point(cr, &x, &y);
  cairo_text_path(cr, text.c_str());
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Half of the stroke lies outside the outline, so 0.8 points of white show round the letters,
  // which then cover the inner half.
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, x, y);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_show_text(cr, text.c_str());
}

void drawLines(cairo_t* cr, const PictureLayout& at, const PictureSpec& spec, const PictureContent& content) {
  cairo_save(cr);
  cairo_rectangle(cr, at.map.left, at.map.top, at.map.width, at.map.height);
  cairo_clip(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  // A line a stroke: the stroker holds one line's outline at a time.
  for (const bool index : {false, true}) {
    cairo_set_line_width(cr, index ? kIndexLineWidth : kLineWidth);
    for (const PictureLine& line : content.lines) {
      if (line.index != index) continue;
      for (std::size_t i = 0; i < line.points.size(); ++i) {
        const PagePoint p = pageOf(at, spec, line.points[i]);
        if (i == 0) {
          cairo_move_to(cr, p.x, p.y);
        } else {
          cairo_line_to(cr, p.x, p.y);
        }
      }
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

void drawPoints(cairo_t* cr, const PictureLayout& at, const PictureSpec& spec, const PictureContent& content) {
  cairo_save(cr);
  cairo_rectangle(cr, at.map.left, at.map.top, at.map.width, at.map.height);
  cairo_clip(cr);
  for (const PicturePoint& point : content.points) {
    const PagePoint p = pageOf(at, spec, point.at);
    // Saving and restoring the context does not cover the path, and an arc is joined to any
    // current point. Without this, a line would run to the first symbol from the end of the last
    // label drawn.
    cairo_new_path(cr);
    cairo_arc(cr, p.x, p.y, kPointRadius, 0, 2 * std::numbers::pi);
    // A white rim round a black edge: one of the two stands out on any colour.
    cairo_set_source_rgb(cr, 1, 1, 1);
    // For a filled symbol the white reaches 0.9 points past the radius and the black edge 0.35,
    // which leaves a white ring of 0.55.
    cairo_set_line_width(cr, point.fill ? 1.8 : 0.8);
    cairo_stroke_preserve(cr);
    if (point.fill) {
      useColour(cr, *point.fill);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 0.7);
      cairo_stroke(cr);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// Drawn about its centre with y downwards, so angle 0 points up the page. A length of 24 puts the
// tip at (0, -12), the corners at (6, 12) and (-6, 12) and the notch at (0, 6). The right half is
// filled, the left only outlined.
void drawNorthArrow(cairo_t* cr, const PictureLayout::NorthArrow& arrow) {
  cairo_save(cr);
  cairo_translate(cr, arrow.x, arrow.y);
  cairo_rotate(cr, arrow.angle);
  const double half = arrow.length / 2, wing = arrow.length / 4;
  cairo_move_to(cr, 0, -half);
  cairo_line_to(cr, wing, half);
  cairo_line_to(cr, 0, half - wing);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_move_to(cr, 0, -half);
  cairo_line_to(cr, -wing, half);
  cairo_line_to(cr, 0, half - wing);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawFurniture(cairo_t* cr, const PictureLayout& at) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, at.map.left, at.map.top, at.map.width, at.map.height);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.6);
  for (const std::vector<Segment>* marks : {&at.tickMarks, &at.legendTicks}) {
    for (const Segment& s : *marks) {
      cairo_move_to(cr, s.x1, s.y1);
      cairo_line_to(cr, s.x2, s.y2);
    }
  }
  cairo_stroke(cr);
  cairo_save(cr);
  // Without antialiasing, neighbouring swatches meet with no pale seam between them.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const Swatch& swatch : at.swatches) {
    useColour(cr, swatch.colour);
    cairo_rectangle(cr, swatch.box.left, swatch.box.top, swatch.box.width, swatch.box.height);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.5);
  for (const Box& bar : at.legendBars) cairo_rectangle(cr, bar.left, bar.top, bar.width, bar.height);
  for (const Box& half : at.scaleBarOpen) cairo_rectangle(cr, half.left, half.top, half.width, half.height);
  cairo_stroke(cr);
  // The stroke has emptied the path, so the fill reaches only these halves and not the open ones
  // or the legend bars.
  for (const Box& half : at.scaleBarFilled) cairo_rectangle(cr, half.left, half.top, half.width, half.height);
  cairo_fill(cr);
  if (at.northArrow.shown) drawNorthArrow(cr, at.northArrow);
  for (const PlacedText& text : at.texts) drawText(cr, text);
}

}  // namespace

// y is turned over, as the map counts upwards and the page downwards. With y from 0 to 10, top 40
// and height 200, y = 2.5 lands at 40 + 0.75 * 200 = 190. Both ranges must be non-zero. Points
// outside them are not clamped; the drawing functions clip instead.
PagePoint pageOf(const PictureLayout& at, const PictureSpec& spec, MapPoint point) {
  return {at.map.left + (point.x - spec.xLow) / (spec.xHigh - spec.xLow) * at.map.width,
          at.map.top + (spec.yHigh - point.y) / (spec.yHigh - spec.yLow) * at.map.height};
}

PictureLabels placePictureLabels(const PictureLayout& at, const PictureSpec& spec, const PictureContent& content) {
  PictureLabels labels;
  std::vector<Box> taken;
  for (const PicturePoint& point : content.points) {
    const PagePoint p = pageOf(at, spec, point.at);
    // The extra point on each side makes room for the white rim. All symbols are entered before
    // any label, so no label is put over a point that comes later.
    taken.push_back(Box{p.x - kPointRadius - 1, p.y - kPointRadius - 1, 2 * kPointRadius + 2, 2 * kPointRadius + 2});
  }
  for (std::size_t n = 0; n < content.points.size(); ++n) {
    const std::string text = shownText(content.points[n].label);
    if (text.empty()) continue;
    const PagePoint p = pageOf(at, spec, content.points[n].at);
    const double width = textWidth(text, kPointLabelSize), height = lineHeight(kPointLabelSize);
    // Right of the symbol is tried first, then left; if neither is free inside the map, the label
    // is left out. Labels placed earlier keep their room, so the order of the points sets their
    // priority.
    for (const double left : {p.x + kPointRadius + 2, p.x - kPointRadius - 2 - width}) {
      const Box box{left, p.y - height / 2, width, height};
      if (!box.inside(at.map)) continue;
      bool clear = true;
      // The first entries of `taken` follow the order of the points, so entry n is this label's
      // own symbol and does not count.
      for (std::size_t k = 0; k < taken.size() && clear; ++k) clear = k == n || !box.overlaps(taken[k]);
      if (!clear) continue;
      taken.push_back(box);
      labels.points.push_back(PlacedText{box, p.y - height / 2 + kPointLabelSize * 0.93, text, kPointLabelSize, false});
      break;
    }
  }
  std::vector<LabelledLine> lines;
  for (const PictureLine& line : content.lines) {
    LabelledLine& labelled = lines.emplace_back();
    labelled.label = shownText(line.label);
    for (const MapPoint& point : line.points) labelled.points.push_back(pageOf(at, spec, point));
    // A line too short for its label keeps its place in the list, not its
    // points: a noisy grid's many small loops are not held a second time.
    if (!mayCarryLabel(labelled)) std::vector<PagePoint>().swap(labelled.points);
  }
  // `taken` now holds the symbols and the point labels, so point labels have first claim on the
  // room.
  labels.lines = placeLineLabels(lines, at.map, taken);
  return labels;
}

// `content` is a copy of the function's own, which lets it drop the raster once painted.
std::string drawPicture(const PictureSpec& spec, PictureContent content, DocumentFormat format, double dotsPerInch) {
  PictureSpec pixelSpec = spec;
  // The layout learns the pixel size only for a PNG: 0.24 points at 300 dpi.
  if (format == DocumentFormat::kPng) pixelSpec.pointsPerPixel = kPointsPerInch / dotsPerInch;
  const PictureLayout at = layOutPicture(pixelSpec);
  CairoDocument document(format, at.pageWidth, at.pageHeight, dotsPerInch);
  cairo_t* cr = document.context();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (format == DocumentFormat::kPng) {
    writeCellPixels(document.surface(), at.map, dotsPerInch / kPointsPerInch, content);
  } else {
    paintCellImage(cr, at.map, content, dotsPerInch / kPointsPerInch);
  }
  content.cells = ClassRaster{};  // drawn: its room is the stroker's and the labels'

  drawLines(cr, at, pixelSpec, content);
  const PictureLabels labels = placePictureLabels(at, pixelSpec, content);
  for (const LineLabel& label : labels.lines) {
    cairo_save(cr);
    cairo_translate(cr, label.x, label.y);
    cairo_rotate(cr, label.angle);
    // The origin is the label's centre, so the text starts half its width to the left, with the
    // baseline a little lower to centre the letters on the line.
    cairo_move_to(cr, -label.width / 2, kLineLabelSize * 0.35);
    drawHaloText(cr, label.text, kLineLabelSize);
    cairo_restore(cr);
  }
  drawPoints(cr, at, pixelSpec, content);
  for (const PlacedText& text : labels.points) {
    cairo_move_to(cr, text.box.left, text.baseline);
    drawHaloText(cr, text.text, text.size);
  }
  drawFurniture(cr, at);
  // Cairo's drawing calls return no status, so a failure surfaces here as a std::runtime_error.
  std::string bytes = document.finish();
  if (format == DocumentFormat::kSvg) keepCellsSharp(bytes);
  return bytes;
}

}  // namespace kartovan
