while @@trancount > 0 rollback
