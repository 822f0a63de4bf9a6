/*
 * Picks the database by how the url starts: "sqlite:data/a.db" opens data/a.db, and anything else
 * goes whole to PostgresStore.
 */
#include "server/Store.hpp"

#include "server/PostgresStore.hpp"
#include "server/SqliteStore.hpp"

namespace server {

std::unique_ptr<Store> Store::open(const std::string& url, int connections) {
  if (url.rfind("sqlite:", 0) == 0)
    return std::make_unique<SqliteStore>(url.substr(7), connections);
  return std::make_unique<PostgresStore>(url, connections);
}

}  // namespace server
