/*
 * Expects a folder to belong to the deepest mount point that contains it, and "/" to come first in
 * the real mount list.
 */
#include "ui/file/volumes.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(Volumes, TheLongestMountPointHoldsAFolder) {
    const std::vector<Volume> volumes{{"/", {}}, {"/media/usb", {}}, {"/media/usb/inner", {}}};
    EXPECT_EQ(volumeOf(volumes, "/home/u"), "/");
    EXPECT_EQ(volumeOf(volumes, "/media/usb"), "/media/usb");
    EXPECT_EQ(volumeOf(volumes, "/media/usb/x"), "/media/usb");
    EXPECT_EQ(volumeOf(volumes, "/media/usb/inner/y"), "/media/usb/inner");
    // The text starts with "/media/usb" but the folder lies outside it, so only "/" is left.
    EXPECT_EQ(volumeOf(volumes, "/media/usbkey"), "/");
    const auto mounted = mountedVolumes();
    ASSERT_FALSE(mounted.empty());
    EXPECT_EQ(mounted.front().root, "/");
}

} // namespace
} // namespace tavo
