/*
 * Checks that the image send dialog can be built once an application exists.
 */
#include <gtest/gtest.h>

#include "lumepost/ImageSendDlg.h"
#include "testsupport/TestApplication.h"

TEST(ImageSendDlg, Builds) {
    lumeshot::test::EnsureApplication();
    CImageSendDlg dialog(0);
}
