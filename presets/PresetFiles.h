#pragma once
// The instrument's preset file commands: saving the live parameters as a
// preset text file and loading one into them.
//
// Threads: called on the editor's thread. The parameter copy and the
// parameter-change sweep run under the plug-in lock, so no audio block falls
// between them; the file itself is read or written outside the lock.
class IPlugBase;
class ZidEVorodProgram;

// Captures the live parameters (normalised) and the current program's name
// ("" when the current index is invalid) into `program`. Parameters the plug
// does not have keep the record defaults.
void CaptureProgram(IPlugBase& plug, ZidEVorodProgram& program);

// Makes `program` the live state: every parameter the plug has is set from its
// normalised value through the plug's one write path (change handler, then
// editor), in index order; then the current program slot captures the new
// state and takes the record's name when that is not empty.
void ApplyProgram(IPlugBase& plug, const ZidEVorodProgram& program);

// Writes the live state to `path`. False when the path is null or the file
// cannot be written.
bool SavePresetFile(IPlugBase& plug, const char* path);

// Reads `path` into a fresh record (values the file does not set keep the
// record defaults) and applies it. A null path or a file that cannot be
// opened changes nothing and gives false.
bool LoadPresetFile(IPlugBase& plug, const char* path);
