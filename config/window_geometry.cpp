// A window's state and bounds kept in a section of their own, as numbers.
#include "config/config_module.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/windows/list_controls.h"

namespace {

// An empty name falls back to "主界面", so the section for "主界面" is "主界面.尺寸", and "设置" gives "设置.尺寸".
std::string GeometrySection(const std::string& name) { return (name.empty() ? "主界面" : name) + ".尺寸"; }

double Property(WindowId window, std::int32_t number) {
  return ReadControlProperty(ControlRef{window, 0}, number).AsDouble();
}

// Minimised or maximised: the bounds are not the normal ones, so they are
// neither saved nor applied.
bool Iconic(WindowId window) {
  return ReadControlProperty(ControlRef{window, 0}, WindowProperty::WindowState).AsInt() >= 2;
}

}  // namespace

// SetSection replaces the current section and leaves it that way, so the caller's later plain
// writes also land in the geometry section.
void ConfigModule::SaveWindowGeometry(WindowId window, const std::string& name) {
  SetSection(GeometrySection(name));
  // The state is always written, so a minimised or maximised window still records it while its
  // last normal bounds stay stored.
  WriteNumber("位置", Property(window, WindowProperty::WindowState));
  if (Iconic(window)) return;
  WriteNumber("左边", Property(window, CommonProperty::Left));
  WriteNumber("顶边", Property(window, CommonProperty::Top));
  WriteNumber("宽度", Property(window, CommonProperty::Width));
  WriteNumber("高度", Property(window, CommonProperty::Height));
}

void ConfigModule::RestoreWindowGeometry(WindowId window, const std::string& name) {
  SetSection(GeometrySection(name));
  const ControlRef self{window, 0};
  // Each read defaults to the window's current value, so a missing key leaves that property as it
  // is.
  const double state = ReadNumber("位置", Property(window, WindowProperty::WindowState));
  // The state is applied before the Iconic check, so a stored minimised or maximised state skips
  // the bounds.
  WriteControlProperty(self, WindowProperty::WindowState, TruncateToInt32(state));
  if (Iconic(window)) return;
  const double left = ReadNumber("左边", Property(window, CommonProperty::Left));
  const double top = ReadNumber("顶边", Property(window, CommonProperty::Top));
  const double width = ReadNumber("宽度", Property(window, CommonProperty::Width));
  const double height = ReadNumber("高度", Property(window, CommonProperty::Height));
  // Stored numbers are cut toward zero and clamped to the 32-bit range, so 120.9 becomes 120.
  MoveControl(self, TruncateToInt32(left), TruncateToInt32(top), TruncateToInt32(width), TruncateToInt32(height));
}
