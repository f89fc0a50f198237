// Reading the rows of an executed query: each select-list column defined by
// its described type, every value read whole or not at all.
//
//  - VARCHAR2/CHAR/LONG/RAW: text buffers sized from the describe (RAW as its
//    hexadecimal text, two characters a byte); a value longer than its
//    buffer raises ORA-01406 instead of arriving cut;
//  - CLOB: a LOB locator read to its end piece by piece;
//  - NUMBER: an integer when its precision fits 64 bits, else its text read
//    exactly (see NumberFromText); BINARY_FLOAT/DOUBLE: double;
//  - DATE: OCIDate; TIMESTAMP (with or without zone): a datetime descriptor,
//    milliseconds kept.
#pragma once

#include "db/oracle/oci_connection.h"
#include "db/query.h"

namespace qk::db::oracle {

// Defines the select list of `stmt` (executed), hands its column names to
// `columns`, then fetches its rows a batch per round trip into define buffers
// reused for every batch, handing each row to `row` as it is read: nothing
// but the current batch is held. A failure or a cut value raises at the batch
// that meets it, after the rows of the batches before it were handed over.
void FetchEach(Connection& conn, void* stmt, const Query::ColumnsSink& columns,
               const Query::RowSink& row);

// Every row of `stmt` (executed) into `out`.
void FetchAll(Connection& conn, void* stmt, ResultSet& out);

}  // namespace qk::db::oracle
