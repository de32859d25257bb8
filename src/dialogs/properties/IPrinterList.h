#pragma once

struct PrintersBlock;

// The IO server's printer list. GUI thread.
class IPrinterList {
public:
    virtual ~IPrinterList() = default;
    // False when the list could not be fetched.
    virtual bool QueryPrinters(PrintersBlock& printers) = 0;
};
