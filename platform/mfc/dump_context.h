// CDumpContext: where CObject::Dump writes its diagnostic text; here the text
// is collected in memory for the caller to read.
//
//   CDumpContext dc;
//   pStore->Dump(dc);   // dc.GetText() == "a CSettingsStore at $0x..."
#pragma once

#include <string>

#include "../export.h"

class LKP_API CDumpContext {
  public:
    CDumpContext& operator<<(const char* lpsz);
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(int n);

    const std::string& GetText() const { return m_strText; }

  private:
    std::string m_strText;
};
