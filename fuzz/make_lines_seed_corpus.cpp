// Writes the line fuzzer's seed corpus: every definition file under the folder given
// first (the sample mod's text), copied into the folder given second, plus a few
// shapes the samples lack: values at the longest line the character buffer holds and
// one byte over it, a zero byte, lone CR and LF, blanks and ";" around keys.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TEXT_FOLDER CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path source = argv[1];
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);

  int written = 0;
  auto save = [&](const std::string& name, const std::string& bytes) {
    if (Save(folder / name, bytes)) ++written;
  };
  std::error_code error;
  for (const auto& file : std::filesystem::recursive_directory_iterator(source, error)) {
    if (!file.is_regular_file()) continue;
    save("sample-" + file.path().filename().string(), Read(file.path()));
  }
  save("longest-line.tdf", LongLine(65535));
  save("line-too-long.tdf", LongLine(65536));
  save("odd-bytes.fbi", "[UNITINFO]\r\n{\r\n\tName=ab\0cd;\r\n\tSide\r= ARM\n;;\r\n  Range = 4 ; 5;\r\n}"s);
  save("nested.tdf", "[A]\r\n{\r\n\t[B]\r\n\t{\r\n\t\tName=inner;\r\n\t}\r\n\tName=outer;\r\n}\r\nName=after;");
  std::printf("%d line seeds in %s\n", written, folder.c_str());
  return written > 0 ? 0 : 1;
}
