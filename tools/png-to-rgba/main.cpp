// Build-time tool: decodes a PNG into a C++ array of RGBA bytes of a required size.
//   png-to-rgba INPUT.png OUTPUT.cpp QUALIFIED_NAME WIDTH HEIGHT
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: png-to-rgba INPUT.png OUTPUT.cpp NAME WIDTH HEIGHT\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "png-to-rgba: %s: %s\n", argv[1], image.message);
        return 1;
    }
    const unsigned width = static_cast<unsigned>(std::atoi(argv[4]));
    const unsigned height = static_cast<unsigned>(std::atoi(argv[5]));
    if (image.width != width || image.height != height) {
        std::fprintf(stderr, "png-to-rgba: %s is %ux%u, expected %ux%u\n", argv[1], image.width,
                     image.height, width, height);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "png-to-rgba: %s: %s\n", argv[1], image.message);
        return 1;
    }
    std::string name = argv[3];
    std::string ns;
    const auto split = name.rfind("::");
    if (split != std::string::npos) {
        ns = name.substr(0, split);
        name = name.substr(split + 2);
    }
    std::ofstream out(argv[2]);
    out << "// Generated from " << argv[1] << "; do not edit.\n";
    if (!ns.empty()) out << "namespace " << ns << " {\n";
    out << "extern const unsigned char " << name << "[" << pixels.size() << "];\n";
    out << "const unsigned char " << name << "[" << pixels.size() << "] = {";
    for (size_t i = 0; i < pixels.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << int(pixels[i]) << ",";
    out << "\n};\n";
    if (!ns.empty()) out << "}\n";
    return out ? 0 : 1;
}
