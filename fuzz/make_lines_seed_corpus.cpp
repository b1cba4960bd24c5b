// Writes the line fuzzer's seed corpus: every definition file under the folder given
// first (the sample mod's text), copied into the folder given second as it is and with
// its lines ending in LF alone and in CR alone, plus a few shapes the samples lack:
// values at the longest line the character buffer holds and one byte over it, a zero
// byte, mixed line ends, blanks and ";" around keys, two statements on a line. With
// "value-change" third, each seed starts with what the value change fuzzer reads first:
// the bytes that choose a definition, its line ends, a key and an operation, then an
// operand and the byte 1 before the text.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/line_end_variants.h"

namespace {

using namespace std::string_literals;

bool Save(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A section whose Name value makes its line exactly `length` bytes long.
std::string LongLine(std::size_t length) {
  const std::string key = "\tName=";
  return "[VEL_PULSE]\r\n{\r\n" + key + std::string(length - key.size(), 'x') + ";\r\n\tRange=380;\r\n}\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool valueChange = argc == 4 && std::string(argv[3]) == "value-change";
  if (argc != 3 && !valueChange) {
    std::fprintf(stderr, "usage: %s TEXT_FOLDER CORPUS_FOLDER [value-change]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path source = argv[1];
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);

  int written = 0;
  // The value change fuzzer's choices, one set a seed: each definition place, line end,
  // key and operation in turn, with an operand that suits most of them.
  const char* const operands[] = {"440", "1.1", "VEL_PULSE", ""};
  auto save = [&](const std::string& name, const std::string& bytes) {
    std::string seed = bytes;
    if (valueChange) {
      const int n = written;
      seed = std::string{static_cast<char>(n % 20), static_cast<char>(n % 8), static_cast<char>(n % 3)} +
             operands[n % 4] + "\1" + bytes;
    }
    if (Save(folder / name, seed)) ++written;
  };
  std::error_code error;
  for (const auto& file : std::filesystem::recursive_directory_iterator(source, error)) {
    if (!file.is_regular_file()) continue;
    const std::string name = file.path().filename().string();
    const std::string text = Read(file.path());
    save("sample-" + name, text);
    save("sample-lf-" + name, marrowick::fixtures::WithLineEnd(text, "\n"));
    save("sample-cr-" + name, marrowick::fixtures::WithLineEnd(text, "\r"));
  }
  save("longest-line.tdf", LongLine(65535));
  save("line-too-long.tdf", LongLine(65536));
  save("odd-bytes.fbi", "[UNITINFO]\r\n{\r\n\tName=ab\0cd;\r\n\tSide\r= ARM\n;;\r\n  Range = 4 ; 5;\r\n}"s);
  save("nested.tdf", "[A]\r\n{\r\n\t[B]\r\n\t{\r\n\t\tName=inner;\r\n\t}\r\n\tName=outer;\r\n}\r\nName=after;");
  save("mixed-line-ends.tdf",
       "[VEL_PULSE]\n{\r\n\tID=41;\r\trange=400;\t\n\tburst=3; reloadtime=2; // two\r\n"
       "\t[DAMAGE]{ default=155;\t\t}\n}");
  save("after-semicolons.fbi",
       "[UNITINFO]\r\n{\r\n\tUnitNumber=5;   \r\n\tBuilder=0;\t\t;x\r\n"
       "\tName = Vel Strider ; Side=VEL;}\r\n");
  std::printf("%d line seeds in %s\n", written, folder.c_str());
  return written > 0 ? 0 : 1;
}
