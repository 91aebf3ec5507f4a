#pragma once

class Database;

// Repairs of stored figures made when the program starts. Each runs as one
// transaction and writes only rows whose value actually changes, so that a
// database with years of data starts quickly and a crash leaves nothing half-done.
namespace DataRepairs {

// `NaprawDane`: missing rounding modes and last prices become 0, stock
// quantities and values closer to 0 than 0.01 become 0 (negative stock and value
// stay), menu costs are rounded to 5 decimals and stock and warehouse values to 3.
bool repairData(Database &database);

// The one-time rounding of stored unit prices to 5 decimals, run while the main
// window loads. It runs only while the settings record's `IDTemp` is Null and
// sets it to 1 when done. Returns false when it failed (nothing is then changed).
bool migratePrices(Database &database);
bool pricesMigrated(Database &database);

} // namespace DataRepairs
