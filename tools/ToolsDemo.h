#pragma once

namespace Demo {
class Rows;
}

// The demonstration company itself, its agenda and its telephone directory.
namespace ToolsDemo {

void company(const Demo::Rows &rows);
void agendaAndDirectory(const Demo::Rows &rows);

} // namespace ToolsDemo
