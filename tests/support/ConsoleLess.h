#pragma once

class QProcess;

// Starts `process` without a console window of its own. On Windows each console program
// started so gets a console host; under Wine a host whose program was killed early may
// outlive the test and keep its output pipe open, so the test never seems to end. The
// tests pass every stream through pipes and need no console.
void withoutConsole(QProcess& process);
