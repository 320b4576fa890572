// Build step: turns a PNG into the image stream that the PDF writer embeds as it stands, so
// the program neither decodes nor compresses the picture at run time.
//
//   encode-image INPUT.png OUTPUT.inc NAME
//
// OUTPUT.inc defines NAME_width, NAME_height and NAME_deflated_rgb (the zlib stream of the
// picture on white, 8-bit RGB).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "pdf/deflater.h"
#include "pdf/error.h"
#include "pdf/png_image.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: encode-image INPUT.png OUTPUT.inc NAME\n";
        return 2;
    }
    const std::string input = argv[1], output = argv[2], name = argv[3];
    std::ifstream in(input, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::cerr << "encode-image: cannot read " << input << "\n";
        return 1;
    }
    try {
        const tebrio::pdf::RgbPixels pixels = tebrio::pdf::decode_png_on_white(png);
        // Made once, so the smallest stream is worth the time.
        tebrio::pdf::Deflater deflater(tebrio::pdf::Deflater::kSmallest);
        const std::string stream = deflater.compress(pixels.samples);
        std::string text = "// Made by encode-image from " + input + "; do not edit.\n";
        text += "inline constexpr int " + name + "_width = " + std::to_string(pixels.width) + ";\n";
        text +=
            "inline constexpr int " + name + "_height = " + std::to_string(pixels.height) + ";\n";
        text += "inline constexpr unsigned char " + name + "_deflated_rgb[] = {";
        for (std::size_t i = 0; i < stream.size(); ++i) {
            text += i % 24 == 0 ? "\n" : "";
            text += std::to_string(static_cast<unsigned char>(stream[i]));
            text += ',';
        }
        text += "\n};\n";
        std::ofstream out(output, std::ios::binary);
        out << text;
        if (!out.flush()) {
            std::cerr << "encode-image: cannot write " << output << "\n";
            return 1;
        }
    } catch (const tebrio::pdf::Error& error) {
        std::cerr << "encode-image: " << input << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
