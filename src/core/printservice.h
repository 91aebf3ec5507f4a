#pragma once

#include <QString>

// The system's print service (CUPS), asked only whether it answers at all. With no printer
// listed, that tells "the service is down" from "no printer was ever installed", and after a
// job it tells a job nobody could have received from one the service may have taken.
namespace PrintService {

// Where the service listens, as the print system's own clients look for it: the CUPS_SERVER
// setting, else the ServerName of the user's or the system's client.conf, else the local
// socket, else port 631 on this computer. A path for a local socket, or "host:port".
QString address();

// Whether something listens there, asked within `timeoutMs`.
bool answers(int timeoutMs = 500);

} // namespace PrintService
