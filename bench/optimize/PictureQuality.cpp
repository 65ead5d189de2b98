// picture_quality SOURCE RESULT: PSNR (dB, over R, G and B) and SSIM (of the
// luma, 11-tap Gaussian window of sigma 1.5) of RESULT against SOURCE shown
// upright, in sRGB, laid over black and resized with Lanczos3 to RESULT's
// size: the picture a converter should have written at that size.
#include <cmath>
#include <cstdio>
#include <vips/vips8>

namespace {

using vips::VImage;

// Rotates the image upright, converts it to sRGB through its embedded ICC profile where it has
// one, then flattens any alpha and keeps three float bands. This gives both images the same form
// before they are compared.
VImage Srgb(VImage image) {
    image = image.autorot();
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
        try {
            // If the ICC transform fails, its error is cleared so the failure does not linger in
            // the vips error buffer. The plain colourspace conversion below still runs.
            image = image.icc_transform("srgb", VImage::option()->set("embedded", true));
        } catch (const vips::VError&) {
            vips_error_clear();
        }
    }
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha()) {
        // The full-opacity alpha value must match the sample format: 65535 for 16-bit images,
        // otherwise 255.
        image = image.flatten(VImage::option()->set("max_alpha", image.format() == VIPS_FORMAT_USHORT ? 65535 : 255));
    }
    // Drops every band after the third, so both images have exactly R, G and B.
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    return image.cast(VIPS_FORMAT_FLOAT);
}

double Psnr(const VImage& a, const VImage& b) {
    const VImage difference = a - b;
    const double meanSquare = (difference * difference).avg();
    // Averages the squared difference over every pixel and band, with a peak of 255. For example,
    // a mean square of 6.5025 gives 10·log10(65025/6.5025) = 40 dB. Identical images give a mean
    // square of 0, which is reported as 99 instead of dividing by zero.
    return meanSquare == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

double Ssim(const VImage& a, const VImage& b) {
    // Luma uses the 0.299/0.587/0.114 weights.
    const auto luma = [](const VImage& rgb) { return rgb.recomb(VImage::new_matrixv(3, 1, 0.299, 0.587, 0.114)); };
    const VImage x = luma(a), y = luma(b);
    const VImage mask =
        VImage::gaussmat(1.5, 0.01, VImage::option()->set("separable", true)->set("precision", VIPS_PRECISION_FLOAT));
    const auto blur = [&](const VImage& image) {
        return image.convsep(mask, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
    };
    // These constants keep the ratio stable where means or variances are near zero: c1 = 6.5025
    // and c2 = 58.5225.
    const double c1 = std::pow(0.01 * 255, 2), c2 = std::pow(0.03 * 255, 2);
    const VImage mx = blur(x), my = blur(y);
    // Local variances and covariance are computed as the blurred product minus the product of the
    // blurred means.
    const VImage sxx = blur(x * x) - mx * mx, syy = blur(y * y) - my * my, sxy = blur(x * y) - mx * my;
    const VImage map = ((2 * mx * my + c1) * (2 * sxy + c2)) / ((mx * mx + my * my + c1) * (sxx + syy + c2));
    // The score is the mean of the per-pixel SSIM map; identical images give 1.
    return map.avg();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_quality SOURCE RESULT\n");
        return 2;
    }
    if (VIPS_INIT(argv[0])) return 2;
    try {
        // The result is loaded first because its width and height set the scales of the reference.
        const VImage result = Srgb(VImage::new_from_file(argv[2]));
        const VImage source = Srgb(VImage::new_from_file(argv[1]));
        // The horizontal and vertical scales are separate, so the aspect ratio may change.
        // copy_memory renders the resized reference once, because Psnr and Ssim each read all of
        // it.
        const VImage reference = source
                                     .resize(double(result.width()) / source.width(),
                                             VImage::option()
                                                 ->set("vscale", double(result.height()) / source.height())
                                                 ->set("kernel", VIPS_KERNEL_LANCZOS3))
                                     .copy_memory();
        // Prints one line with PSNR to two decimals and SSIM to four, such as "38.21 0.9712".
        std::printf("%.2f %.4f\n", Psnr(reference, result), Ssim(reference, result));
    } catch (const vips::VError& error) {
        std::fprintf(stderr, "picture_quality: %s\n", error.what());
        // A vips failure, such as an unreadable file, exits with 1; bad usage or a failed init
        // exits with 2.
        return 1;
    }
    return 0;
}
