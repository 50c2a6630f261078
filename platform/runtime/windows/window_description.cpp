/*
 * Loads a line-based text description of windows and their controls into the window model. Each
 * line is split into tokens, and its first token picks a "window" or "control" record; the
 * remaining key=value tokens fill positions, parents, numbered properties, event handlers and
 * named attributes. Controls attach to the window above them, start from their kind's registered
 * defaults, and must name a kind that is already registered. The whole text is checked first. Only
 * a text without errors replaces descriptions in the model, and it does so under the model mutex.
 */
#include "platform/runtime/windows/window_description.h"

#include <QString>

#include <cctype>
#include <sstream>

#include "platform/runtime/files/embedded_resources.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_model.h"

namespace {

std::string ToGbk(const std::string& utf8) {
  return QStringToGbk(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// Splits a line into tokens at blanks outside double quotes.
bool Tokenise(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  // any is true once the current token has a character, so runs of blanks make no empty tokens.
  std::string current;
  bool inQuotes = false;
  bool any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuotes) {
      current += c;
      // A backslash carries the next character with it, so \" does not end the quotes; quotes and
      // backslashes stay in the token for ParseValue.
      if (c == '\\' && i + 1 < line.size())
        current += line[++i];
      else if (c == '"')
        inQuotes = false;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (any) tokens.push_back(current);
      current.clear();
      any = false;
    } else {
      if (c == '"') inQuotes = true;
      current += c;
      any = true;
    }
  }
  if (inQuotes) {
    error = "unterminated text";
    return false;
  }
  if (any) tokens.push_back(current);
  return true;
}

bool IsInteger(const std::string& s) {
  // A lone "-" is checked as a digit and so fails.
  std::size_t i = (s.size() > 1 && s[0] == '-') ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

bool ParseValue(const std::string& text, PropertyValue& value, std::string& error) {
  if (!text.empty() && text[0] == '"') {
    if (text.size() < 2 || text.back() != '"') {
      error = "bad text " + text;
      return false;
    }
    std::string out;
    // The surrounding quotes are dropped and escapes are turned into characters: \n, \r and \t
    // become control characters, and any other escaped character stands for itself.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      char c = text[i];
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = text[++i];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        default:
          out += e;
          break;
      }
    }
    value = ToGbk(out);
    return true;
  }
  if (!text.empty() && text[0] == '@') {
    const Bytes& bytes = ResourceBytes(text.substr(1));
    if (bytes.empty()) {
      error = "no resource " + text.substr(1);
      return false;
    }
    value = bytes;
    return true;
  }
  if (IsInteger(text)) {
    std::int64_t v = 0;
    // Accepts -2147483648 to 4294967295 so unsigned values fit; 4294967295 wraps to -1.
    if (!ParseWholeInteger(text, v) || v < -2147483648LL || v > 4294967295LL) {
      error = "number out of range " + text;
      return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  double d = 0;
  // Only text with a dot is tried as a decimal, so a bare word without one stays text.
  if (text.find('.') != std::string::npos && ParseDecimalNumber(text, d)) {
    value = d;
    return true;
  }
  // A bare word (such as 40,40) is kept as text.
  value = ToGbk(text);
  return true;
}

bool ParseId(const std::string& text, std::int32_t& id) {
  std::int64_t v = 0;
  // Ids run from 1 to 2147483647; 0 and negatives are refused.
  if (!ParseWholeInteger(text, v) || v <= 0 || v > 2147483647LL) return false;
  id = static_cast<std::int32_t>(v);
  return true;
}

bool ApplyAttribute(ControlRecord& record, bool isWindow, const std::string& token, std::string& error) {
  std::size_t eq = token.find('=');
  if (eq == std::string::npos || eq == 0) {
    error = "expected key=value: " + token;
    return false;
  }
  std::string key = token.substr(0, eq);
  std::string raw = token.substr(eq + 1);
  if (key == "pos") {
    std::int32_t v[4];
    if (!ParseIntegerList(raw, v, 4)) {
      error = "bad pos " + raw;
      return false;
    }
    // pos sets properties 0 to 3 from four integers in one value.
    for (int i = 0; i < 4; ++i) record.properties[i] = v[i];
    return true;
  }
  if (key == "parent") {
    // A window can't take a parent; for a control, "0" is accepted and leaves parent as it was.
    if (isWindow || !(raw == "0" || ParseId(raw, record.parent))) {
      error = "bad parent " + raw;
      return false;
    }
    return true;
  }
  std::int32_t number = 0;
  // Keys such as p7 or e3 address a numbered property or event; a key like "px" fails the number
  // parse and becomes a named attribute.
  if ((key[0] == 'p' || key[0] == 'e') && key.size() > 1 && ParseIntegerList(key.substr(1), &number, 1)) {
    if (key[0] == 'e') {
      if (raw.empty()) {
        error = "empty handler for " + key;
        return false;
      }
      record.events[number] = raw;
      return true;
    }
    PropertyValue value;
    if (!ParseValue(raw, value, error)) return false;
    record.properties[number] = value;
    return true;
  }
  PropertyValue value;
  if (!ParseValue(raw, value, error)) return false;
  record.attributes[key] = value;
  return true;
}

}  // namespace

bool LoadWindowDescriptions(const std::string& utf8Text, std::string* errorOut) {
  std::vector<WindowRecord> windows;
  std::istringstream in(utf8Text);
  std::string line;
  int lineNumber = 0;
  std::string error;
  auto fail = [&](const std::string& why) {
    if (errorOut) *errorOut = "line " + FormatValueAsText(lineNumber) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    std::vector<std::string> tokens;
    if (!Tokenise(line, tokens, error)) return fail(error);
    // Blank lines and lines whose first token starts with # are skipped.
    if (tokens.empty() || tokens[0][0] == '#') continue;
    if (tokens[0] == "window") {
      WindowRecord window;
      if (tokens.size() < 3 || !ParseId(tokens[1], window.id)) return fail("expected: window <id> <name>");
      // Window ids must be unique within one text, while control ids only need to be unique within
      // their window.
      for (const auto& w : windows)
        if (w.id == window.id) return fail("window id used twice");
      window.self.id = 0;
      window.self.name = ToGbk(tokens[2]);
      window.self.kind = "Window";
      window.self.properties = {{CommonProperty::Left, 0},        {CommonProperty::Top, 0},
                                {CommonProperty::Width, 320},     {CommonProperty::Height, 240},
                                {CommonProperty::Visible, 1},     {CommonProperty::Disabled, 0},
                                {WindowProperty::WindowState, 0}, {WindowProperty::AlwaysOnTop, 0}};
      for (std::size_t i = 3; i < tokens.size(); ++i)
        if (!ApplyAttribute(window.self, true, tokens[i], error)) return fail(error);
      windows.push_back(std::move(window));
    } else if (tokens[0] == "control") {
      if (windows.empty()) return fail("control before any window");
      ControlRecord control;
      if (tokens.size() < 4 || !ParseId(tokens[1], control.id)) return fail("expected: control <id> <name> <kind>");
      WindowRecord& window = windows.back();
      if (window.Find(control.id)) return fail("control id used twice");
      control.name = ToGbk(tokens[2]);
      control.kind = tokens[3];
      const ControlKind* kind = FindControlKind(control.kind);
      if (!kind) return fail("unknown kind " + control.kind);
      control.properties = kind->defaults;
      // emplace does not overwrite, so property 5 gets 1 only when the kind's defaults leave it
      // unset.
      control.properties.emplace(5, 1);
      for (std::size_t i = 4; i < tokens.size(); ++i)
        if (!ApplyAttribute(control, false, tokens[i], error)) return fail(error);
      window.controls.push_back(std::move(control));
    } else {
      return fail("unknown record " + tokens[0]);
    }
  }
  // Every parent must be a control of the same window.
  for (auto& window : windows)
    for (auto& control : window.controls)
      if (control.parent != 0 && !window.Find(control.parent)) {
        lineNumber = 0;
        return fail("control " + FormatValueAsText(control.id) + " has no parent " + FormatValueAsText(control.parent));
      }
  std::lock_guard<std::mutex> lock(ModelMutex());
  // A loaded window replaces any stored description with the same id.
  for (auto& window : windows) DescriptionsLocked()[window.id] = std::move(window);
  return true;
}
