#pragma once
// The table the build generates from resources/data: one entry per file, in
// file-name order, closed by an entry whose name is null.

struct BuiltInBlob {
  const char* name;
  const unsigned char* begin;
  const unsigned char* end;
};

extern const BuiltInBlob kBuiltInBlobs[];
