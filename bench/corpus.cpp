// The name generator; see corpus.h.
//
// Each name is drawn from one of a few families with fixed weights, and the
// parts of a family (numbers, words, extensions) are drawn uniformly. Bytes
// above 127 are Windows-1252 letters, as a Western code page has them.
#include "corpus.h"

#include <random>

namespace {

using Rng = std::mt19937;

const std::vector<std::string> kWords = {
    "Annual", "Report", "Meeting", "Notes", "Invoice", "Budget", "Summer", "Holiday",
    "Letter", "Contract", "Draft", "Final", "Project", "Plan", "Minutes", "Tax",
    "Receipt", "Scan", "Photo", "Family", "Birthday", "Wedding", "Party", "Trip",
    "Garden", "House", "Car", "Insurance", "Bank", "Statement", "summer", "holiday",
    "backup", "old", "new", "copy", "export", "print", "review", "agenda"};

// Words with letters of the code page above 127: é, ü, ö, ß, ø, å, ç, è,
// and the en dash 0x96.
const std::vector<std::string> kHighWords = {
    "Caf\xE9", "M\xFCller", "R\xE9sum\xE9", "Fran\xE7ois", "Stra\xDF" "e", "K\xF8" "benhavn",
    "Malm\xF6", "\xC5rhus", "Cr\xE8me", "Br\xFBl\xE9" "e", "\x96", "na\xEFve", "Jos\xE9"};

const std::vector<std::string> kDocExtensions = {"docx", "pdf", "xlsx", "txt", "odt", "pptx",
                                                 "csv", "rtf"};
const std::vector<std::string> kArtists = {"The Quiet Rooms", "Anna Berg", "Low Tide",
                                           "Marco Velli", "Northern Lines", "Kite"};

const std::vector<std::string> kPlaces = {
    "amsterdam", "athens", "barcelona", "berlin", "bologna", "bordeaux", "brussels",
    "budapest", "cairo", "chicago", "copenhagen", "dublin", "edinburgh", "florence",
    "geneva", "glasgow", "hamburg", "helsinki", "istanbul", "kyoto", "lisbon", "london",
    "lyon", "madrid", "marseille", "milan", "montreal", "moscow", "munich", "naples",
    "oslo", "paris", "prague", "quebec", "reykjavik", "riga", "rome", "salzburg",
    "seville", "sydney", "tallinn", "tokyo", "toronto", "valencia", "venice", "verona",
    "vienna", "vilnius", "warsaw", "zurich"};

int uniform(Rng& rng, int nLow, int nHigh) {
  return std::uniform_int_distribution<int>(nLow, nHigh)(rng);
}

const std::string& pick(Rng& rng, const std::vector<std::string>& vecFrom) {
  return vecFrom[static_cast<size_t>(uniform(rng, 0, static_cast<int>(vecFrom.size()) - 1))];
}

std::string digits(Rng& rng, int nWidth, int nMax) {
  std::string strNumber = std::to_string(uniform(rng, 0, nMax));
  return std::string(strNumber.size() < size_t(nWidth) ? nWidth - strNumber.size() : 0, '0') +
         strNumber;
}

std::string dateStamp(Rng& rng) {
  return std::to_string(uniform(rng, 2005, 2024)) + digits(rng, 2, 12) + digits(rng, 2, 28);
}

std::string cameraName(Rng& rng) {
  switch (uniform(rng, 0, 7)) {
    case 0: return "IMG_" + digits(rng, 4, 9999) + ".JPG";
    case 1: return "DSC" + digits(rng, 5, 99999) + ".ARW";
    case 2: return "DSCF" + digits(rng, 4, 9999) + ".RAF";
    case 3: return "IMG_" + dateStamp(rng) + "_" + digits(rng, 6, 235959) + ".jpg";
    case 4: return "PXL_" + dateStamp(rng) + "_" + digits(rng, 9, 235959999) + ".jpg";
    case 5: return "P" + digits(rng, 7, 9999999) + ".JPG";
    case 6: return "GOPR" + digits(rng, 4, 9999) + ".MP4";
    default: return "IMG_" + digits(rng, 4, 9999) + " (" + std::to_string(uniform(rng, 1, 3)) +
                    ").jpg";
  }
}

std::string documentName(Rng& rng) {
  std::string strName = pick(rng, kWords);
  int nWords = uniform(rng, 0, 3);
  for (int i = 0; i < nWords; ++i) strName += (uniform(rng, 0, 2) == 0 ? "_" : " ") + pick(rng, kWords);
  switch (uniform(rng, 0, 4)) {
    case 0: strName += " " + std::to_string(uniform(rng, 1995, 2024)); break;
    case 1: strName += "_" + std::to_string(uniform(rng, 2005, 2024)) + "-" + digits(rng, 2, 12) + "-" +
                       digits(rng, 2, 28); break;
    case 2: strName += " (final)"; break;
    case 3: strName += "_v" + std::to_string(uniform(rng, 1, 9)); break;
    default: break;
  }
  return strName + "." + pick(rng, kDocExtensions);
}

std::string versionName(Rng& rng) {
  static const std::vector<std::string> kStems = {"libfoo", "setup", "project", "app",
                                                  "driver", "toolkit"};
  static const std::vector<std::string> kTails = {".tar.gz", ".zip", "-x86_64.exe", ".deb",
                                                  ".msi", ".tar.xz"};
  return pick(rng, kStems) + (uniform(rng, 0, 1) ? "-" : "_v") + std::to_string(uniform(rng, 0, 12)) +
         "." + std::to_string(uniform(rng, 0, 30)) + "." + std::to_string(uniform(rng, 0, 99)) +
         pick(rng, kTails);
}

std::string musicName(Rng& rng) {
  switch (uniform(rng, 0, 9)) {
    case 0: return "folder.jpg";
    case 1: return "cover.jpg";
    case 2: return "AlbumArtSmall.jpg";
    default:
      return digits(rng, 2, 20) + " - " + pick(rng, kArtists) + " - " + pick(rng, kWords) + " " +
             pick(rng, kWords) + (uniform(rng, 0, 1) ? ".mp3" : ".flac");
  }
}

std::string highByteName(Rng& rng) {
  std::string strName = pick(rng, kHighWords);
  int nWords = uniform(rng, 1, 3);
  for (int i = 0; i < nWords; ++i) strName += " " + (uniform(rng, 0, 1) ? pick(rng, kHighWords) : pick(rng, kWords));
  return strName + "." + pick(rng, kDocExtensions);
}

std::string longName(Rng& rng) {
  std::string strName = pick(rng, kWords);
  size_t nTarget = static_cast<size_t>(uniform(rng, 60, 110));
  while (strName.size() < nTarget) strName += " " + pick(rng, uniform(rng, 0, 4) ? kWords : kHighWords);
  return strName + "." + pick(rng, kDocExtensions);
}

std::string placeName(Rng& rng) {
  switch (uniform(rng, 0, 2)) {
    case 0: return "trip_" + pick(rng, kPlaces) + "_" + std::to_string(uniform(rng, 2005, 2024)) + "_" +
                   digits(rng, 3, 999) + ".jpg";
    case 1: return "Holiday " + pick(rng, kPlaces) + " " + std::to_string(uniform(rng, 2005, 2024)) + ".mp4";
    default: return pick(rng, kPlaces) + "-" + digits(rng, 4, 9999) + ".JPG";
  }
}

std::string miscName(Rng& rng) {
  static const std::vector<std::string> kMisc = {".bashrc", "README", "Makefile", "notes~",
                                                 "a", "desktop.ini", "Thumbs.db", ".DS_Store",
                                                 "~$Report.docx", "New Folder"};
  return pick(rng, kMisc);
}

// A name that holds twelve digits in a row, which nothing else produces.
std::string rareName(Rng& rng) {
  return "scan_" + digits(rng, 6, 999999) + digits(rng, 6, 999999) + ".tif";
}

}  // namespace

const std::vector<std::string>& corpusPlaceWords() { return kPlaces; }

std::vector<std::string> makeCorpus(size_t nCount, uint32_t nSeed) {
  Rng rng(nSeed);
  std::vector<std::string> vecNames;
  vecNames.reserve(nCount);
  while (vecNames.size() < nCount) {
    int nRoll = uniform(rng, 0, 999);
    std::string strName;
    if (nRoll < 1) strName = rareName(rng);
    else if (nRoll < 300) strName = cameraName(rng);
    else if (nRoll < 500) strName = documentName(rng);
    else if (nRoll < 600) strName = versionName(rng);
    else if (nRoll < 750) strName = musicName(rng);
    else if (nRoll < 850) strName = highByteName(rng);
    else if (nRoll < 900) strName = longName(rng);
    else if (nRoll < 950) strName = placeName(rng);
    else strName = miscName(rng);
    if (strName.size() > 120) strName.resize(120);
    vecNames.push_back(std::move(strName));
  }
  return vecNames;
}
