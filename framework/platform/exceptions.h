// Throwing and ending the program. Any object can be thrown (as Object*), most often a text;
// one that nothing catches writes its text to standard error and ends the process with status
// -1 (255), from any thread. A normal end runs the registered end handlers and exits with 0.
// Depends on object.h and string.h.
#pragma once
#include "framework/platform/object.h"
#include "framework/platform/string.h"

// Throws the text as an object; catch it with `catch (Object* e)` and read String::FromObject(e).
// What is thrown stays alive while the stack unwinds and while handlers run, whatever collects
// meanwhile; throw collected objects only through these two.
[[noreturn]] void Throw(const String& text);
[[noreturn]] void ThrowObject(Object* o);

// Writes the text of what was thrown to standard error and ends the process with status 255.
[[noreturn]] void EndWithUncaught(Object* thrown);
// Routes uncaught exceptions of every thread to EndWithUncaught; part of the platform start-up.
void InstallUncaughtHandler();

// Handlers run in reverse order of registration by EndProgram (and so at a normal end).
void AddEndHandler(void (*handler)());
// Runs the end handlers once and exits the process with the status.
[[noreturn]] void EndProgram(int status = 0);
// Whether EndProgram has begun.
bool ProgramEnding();
