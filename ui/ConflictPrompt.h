#pragma once

// Asks the clerk, in a message box, what to do with a record another workstation
// changed meanwhile, and tells of a number taken by another workstation.
namespace ConflictPrompt {

// From now on, every dataset's conflicts are asked through the system's message boxes.
void install();

} // namespace ConflictPrompt
