-- wrk script: each connection posts recordings from a list of files, a different file each
-- time, and the answers are counted by status.
--   wrk -s bench/server/submit.lua ... URL -- LIST_FILE [THREADS]
-- With THREADS (wrk's -t), each thread loads only its own share of the list, so that a long list
-- of distinct recordings is each posted once before any is posted again.
local threads = {}
local counter = 1

function setup(thread)
  thread:set("id", counter)
  table.insert(threads, thread)
  counter = counter + 1
end

function init(args)
  local list, shares = args[1], tonumber(args[2] or "1")
  bodies = {}
  local line = 0
  for path in io.lines(list) do
    if shares == 1 or line % shares == id - 1 then
      local f = io.open(path, "rb")
      bodies[#bodies + 1] = f:read("*a")
      f:close()
    end
    line = line + 1
  end
  -- The threads walk the list from different places.
  next_body = shares == 1 and (id * 7919) % #bodies + 1 or 1
  statuses = {}
end

function request()
  local body = bodies[next_body]
  next_body = next_body % #bodies + 1
  local path = "/api/scores?player=" .. id .. "&name=load" .. id
  return wrk.format("POST", path, {["Content-Type"] = "application/octet-stream"}, body)
end

function response(status, headers, body)
  statuses[status] = (statuses[status] or 0) + 1
end

function done(summary, latency, requests)
  local totals = {}
  for _, thread in ipairs(threads) do
    local s = thread:get("statuses")
    for code, n in pairs(s) do totals[code] = (totals[code] or 0) + n end
  end
  for code, n in pairs(totals) do io.write(string.format("status %d: %d\n", code, n)) end
  io.write(string.format("p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", latency:percentile(50) / 1000,
                         latency:percentile(99) / 1000, latency.max / 1000))
  io.write(string.format("errors: connect %d, read %d, write %d, timeout %d\n", summary.errors.connect,
                         summary.errors.read, summary.errors.write, summary.errors.timeout))
end
