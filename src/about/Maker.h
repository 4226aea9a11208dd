#pragma once

// Who makes the program and how to reach them; the about dialog's links and texts.
namespace Maker {
inline constexpr char Name[] = "Anselm Quast";
inline constexpr char EMail[] = "info@tarnello.example";
inline constexpr char WebHost[] = "www.tarnello.example";
} // namespace Maker
