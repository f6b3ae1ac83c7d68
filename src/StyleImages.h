#ifndef STYLEIMAGES_H
#define STYLEIMAGES_H

// Style sheets name the bundle's images without ".png", so Qt's image reader
// cannot tell their format by name and loads every image-format plugin to
// ask it. Decoding them once beforehand, with the format named, and leaving
// them in the pixmap cache where a style sheet's QPixmap looks first, spares
// that and shows the same pixels.
namespace StyleImages {

// Decodes every PNG under ":/Images/" into QPixmapCache, under the key that
// QPixmap(":/Images/NAME") looks up. Needs the application object.
void Preload();

} // namespace StyleImages

#endif // STYLEIMAGES_H
