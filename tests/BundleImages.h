#ifndef BUNDLEIMAGES_H
#define BUNDLEIMAGES_H

// The images of both windows, named as style sheets name them (without
// ".png"), each at the pixel size of the widget that shows it.
struct BundleImage
{
    const char *name;
    int width;
    int height;
};

inline constexpr BundleImage kBundleImages[] = {
    {"Corvi_Main", 1000, 600}, {"Btn_Normal", 174, 56}, {"Btn_Focus", 174, 56}, {"Close_Normal", 28, 28},
    {"Close_Focus", 28, 28},   {"Min_Normal", 28, 28},  {"Min_Focus", 28, 28},  {"OptionMenu_Normal", 25, 17},
    {"About_BG", 340, 220},    {"MsgCLose", 16, 16},    {"MsgCLose_H", 16, 16},
};

#endif // BUNDLEIMAGES_H
