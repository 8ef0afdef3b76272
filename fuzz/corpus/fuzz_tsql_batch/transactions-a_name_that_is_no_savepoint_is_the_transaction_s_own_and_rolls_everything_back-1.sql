BEGIN TRAN outer_one
EXEC dbo.KVTEST_WN @K1=1, @K2=1, @REQ=1
SAVE TRAN kv_write
ROLLBACK TRAN outer_one
