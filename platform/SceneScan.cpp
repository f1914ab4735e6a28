#include "platform/SceneScan.h"

#include <Inventor/SbString.h>
#include <Inventor/SoType.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoTexture2.h>

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

enum CharClass : unsigned char { Word, Space, Punct, Quote, Comment, Open, Close };

struct Classes {
    CharClass of[256];
    bool number[256];
    Classes() {
        for (int c = 0; c < 256; c++) {
            of[c] = Word;
            // Bytes above 127 too: the toolkit classifies characters as
            // signed chars, and takes some of those for digits.
            number[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' ||
                        c == 'X' || c == '.' || c == '+' || c == '-' || c >= 0x80;
        }
        for (unsigned char c : std::string_view(" \t\n\r\f\v"))
            of[c] = Space;
        for (unsigned char c : std::string_view("[],()|="))
            of[c] = Punct;
        of['"'] = Quote;
        of['#'] = Comment;
        of['{'] = Open;
        of['}'] = Close;
    }
};

const Classes classes;

// What the class named before an opening brace asks of the reader: node kits
// (their contents are read part by part, with faults the toolkit does not
// report), paths, images and classes the program does not know go to a child.
const char *isolationNeededFor(std::string_view name) {
    SoType type = SoType::fromName(SbName(std::string(name).c_str()));
    if (type.isBad())
        return "a class this program does not know";
    if (type.isDerivedFrom(SoEngine::getClassTypeId()))
        return nullptr;
    if (!type.isDerivedFrom(SoNode::getClassTypeId()))
        return "a path";
    if (type.isDerivedFrom(SoBaseKit::getClassTypeId()))
        return "a node kit";
    if (!type.canCreateInstance())
        return "an abstract class";
    // The one class with an image field (a class from a file that declares
    // one is unknown, and so goes to a child anyway).
    if (type.isDerivedFrom(SoTexture2::getClassTypeId()))
        return "an image";
    return nullptr;
}

bool isFileClass(std::string_view name) {
    SoType type = SoType::fromName(SbName(std::string(name).c_str()));
    return !type.isBad() && type.isDerivedFrom(SoFile::getClassTypeId());
}

std::string atLine(const std::string &what, long line) { return what + " (line " + std::to_string(line) + ")"; }

} // namespace

SceneScan scanScene(const char *data, size_t size, int nestingLimit) {
    SceneScan scan;
    auto refuse = [&scan](const std::string &reason) {
        scan.verdict = SceneScan::Refuse;
        scan.reason = reason;
        return scan;
    };

    // The header line: the toolkit reads it into a fixed buffer and trusts
    // what it finds there.
    const char *newline = static_cast<const char *>(memchr(data, '\n', size < maxFirstLine + 1 ? size : maxFirstLine + 1));
    size_t firstLine = newline ? size_t(newline - data) : size;
    if (firstLine > maxFirstLine)
        return refuse("its first line is longer than " + std::to_string(maxFirstLine) + " bytes");
    if (memchr(data, '\0', firstLine) != nullptr)
        return refuse("its first line holds a NUL byte");
    std::string_view header(data, firstLine);
    if (header.rfind("#Inventor", 0) == 0 && header.find("binary") != std::string_view::npos) {
        scan.verdict = SceneScan::Isolate;
        scan.reason = "binary data";
        return scan;
    }

    struct ClassVerdict {
        const char *isolateFor;
        bool isFile;
    };
    std::unordered_map<std::string_view, ClassVerdict> verdictOfClass;
    long line = 1;
    int depth = 0;
    size_t wordStart = 0, wordLength = 0, numberRun = 0;
    std::string_view lastWord; // the word just before, if nothing but space came after it
    bool useNeedsName = false;
    // The toolkit's integer reader copies everything up to white space, a
    // comma or a closing bracket or brace into a small buffer, strings and
    // comments included. A longer run, harmless where no integer is read
    // (a long name or file name), is left to a child.
    size_t rawRun = 0;
    auto endsRaw = [](unsigned char c) { return classes.of[c] == Space || c == ',' || c == ']' || c == '}'; };
    auto countRaw = [&](unsigned char c) {
        if (endsRaw(c)) {
            rawRun = 0;
        } else if (++rawRun > maxNumberLength && scan.verdict == SceneScan::Plain) {
            scan.verdict = SceneScan::Isolate;
            scan.reason = "a token of more than " + std::to_string(maxNumberLength) + " characters";
        }
    };
    size_t i = 0;
    auto endWord = [&]() {
        if (wordLength == 0)
            return;
        lastWord = std::string_view(data + wordStart, wordLength);
        useNeedsName = wordLength == 3 && data[wordStart] == 'U' && data[wordStart + 1] == 'S' && data[wordStart + 2] == 'E';
        scan.usesNodesAgain |= useNeedsName;
        wordLength = 0;
        numberRun = 0;
    };
    while (i < size) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        switch (classes.of[c]) {
        case Word: {
            // Most of a scene: a whole run of word bytes at once.
            if (wordLength == 0) {
                wordStart = i;
                useNeedsName = false;
            }
            size_t start = i;
            for (; i < size && classes.of[static_cast<unsigned char>(data[i])] == Word; i++) {
                numberRun = classes.number[static_cast<unsigned char>(data[i])] ? numberRun + 1 : 0;
                if (numberRun > maxNumberLength)
                    return refuse(
                        atLine("a number is longer than " + std::to_string(maxNumberLength) + " characters", line));
            }
            wordLength += i - start;
            if (wordLength > maxNameLength)
                return refuse(atLine("a word is longer than " + std::to_string(maxNameLength) + " characters", line));
            rawRun += i - start - 1;
            countRaw('a');
            continue;
        }
        case Space:
            // Runs of space and commas, as between the numbers of a list.
            endWord();
            rawRun = 0;
            for (; i < size; i++) {
                unsigned char d = static_cast<unsigned char>(data[i]);
                if (classes.of[d] == Space) {
                    line += d == '\n';
                } else if (d == ',') {
                    if (useNeedsName)
                        return refuse(atLine("a USE names no node", line));
                    lastWord = {};
                } else {
                    break;
                }
            }
            continue;
        case Comment: {
            endWord();
            // Within a token the toolkit does not see a comment begin.
            for (size_t j = i; rawRun > 0 && j < size && data[j] != '\n'; j++)
                countRaw(static_cast<unsigned char>(data[j]));
            rawRun = 0;
            const char *end = static_cast<const char *>(memchr(data + i, '\n', size - i));
            i = end ? size_t(end - data) : size;
            continue;
        }
        case Quote:
            countRaw(c);
            endWord();
            if (useNeedsName)
                return refuse(atLine("a USE names no node", line));
            lastWord = {};
            for (i++; i < size && data[i] != '"'; i++) {
                countRaw(static_cast<unsigned char>(data[i]));
                if (data[i] == '\\' && i + 1 < size)
                    countRaw(static_cast<unsigned char>(data[++i]));
                if (data[i] == '\n')
                    line++;
            }
            if (i < size)
                countRaw('"');
            i++;
            continue;
        case Open:
            countRaw(c);
            endWord();
            if (useNeedsName)
                return refuse(atLine("a USE names no node", line));
            if (++depth > nestingLimit)
                return refuse(atLine("it nests deeper than " + std::to_string(nestingLimit) + " levels", line));
            if (scan.verdict == SceneScan::Plain && !lastWord.empty()) {
                auto known = verdictOfClass.find(lastWord);
                if (known == verdictOfClass.end())
                    known = verdictOfClass.emplace(lastWord, ClassVerdict{isolationNeededFor(lastWord), isFileClass(lastWord)})
                                .first;
                scan.includesFiles |= known->second.isFile;
                if (known->second.isolateFor) {
                    scan.verdict = SceneScan::Isolate;
                    scan.reason = known->second.isolateFor;
                }
            }
            lastWord = {};
            i++;
            continue;
        case Close:
        case Punct:
            countRaw(c);
            endWord();
            if (useNeedsName)
                return refuse(atLine("a USE names no node", line));
            if (c == '}' && depth > 0)
                depth--;
            lastWord = {};
            i++;
            continue;
        }
    }
    endWord();
    if (useNeedsName)
        return refuse(atLine("it ends with a USE that names no node", line));
    return scan;
}

} // namespace platform
