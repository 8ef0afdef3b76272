DENY SELECT ON KVTEST TO MeshvaultUser
-- as: reader MeshvaultUser
SELECT K1 FROM KVTEST
